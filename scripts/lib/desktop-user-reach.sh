# Sourced by the scripts that run programs of the checkout as the desktop
# user (uid 65534) inside boardemu-nsrun. A checkout below a folder other
# users may not enter (root's home is 0700 on Debian) is out of that user's
# reach: its programs and the libraries they load fail to start. Inside the
# caller's own mount namespace (boardemu-nsrun's, private), the closed
# folder is covered by an empty one that others may enter, holding only the
# path down to the checkout, and the checkout is bound back in at the same
# place. Nothing changes outside the namespace.
#   source scripts/lib/desktop-user-reach.sh
#   reach_for_desktop_user PATH...  # the checkout, the build folder

# True when uid 65534 may enter FOLDER.
desktop_user_enters() {
  setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$1" 2>/dev/null
}

# The first folder on the way down to $1 that the user may not enter, or
# nothing.
closed_to_desktop_user() {
  local walked= part IFS=/
  for part in ${1#/}; do
    walked=$walked/$part
    desktop_user_enters "$walked" || {
      echo "$walked"
      return
    }
  done
}

reach_for_desktop_user() {
  local targets=() closed=() t c i keep
  for t in "$@"; do
    t=$(cd -P "$t" && pwd)
    c=$(closed_to_desktop_user "$t")
    [ -n "$c" ] || continue
    if [ "$c" = "$t" ]; then
      echo "uid 65534 may not enter $t (mode $(stat -c %a "$t")): allow it with" \
        "'chmod o+x $t', or clone the suite into a folder other users may enter" >&2
      return 1
    fi
    targets+=("$t")
    closed+=("$c")
  done
  # Each closed folder once, all that lies below it bound back in.
  for c in $(printf '%s\n' "${closed[@]}" | sort -u); do
    keep=$(mktemp -d)
    # The closed folder stays reachable for root at $keep while it is covered.
    if ! mount --rbind "$c" "$keep" || ! mount -t tmpfs -o mode=0755,size=1m board-reach "$c"; then
      echo "cannot open $c to uid 65534 in this namespace" >&2
      return 1
    fi
    for i in "${!targets[@]}"; do
      [ "${closed[$i]}" = "$c" ] || continue
      t=${targets[$i]}
      (umask 022 && mkdir -p "$t") && mount --rbind "$keep${t#"$c"}" "$t" || {
        echo "cannot bind $t back in for uid 65534" >&2
        return 1
      }
    done
    umount -l "$keep"
    rmdir "$keep"
  done
  for t in "${targets[@]}"; do
    desktop_user_enters "$t" || {
      echo "uid 65534 still may not enter $t: a folder on its way is closed too;" \
        "clone the suite into a folder other users may enter" >&2
      return 1
    }
  done
}
