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
#   checkout_open_to_desktop_user CHECKOUT [FOLDER...]  # before a build

# True when uid 65534 may enter FOLDER.
desktop_user_enters() {
  setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$1" 2>/dev/null
}

# The first folder on the way down to $1 that the user may not enter, or
# nothing.
closed_to_desktop_user() {
  local walked= part parts
  # Split on "/" only: no globbing, no other separators.
  IFS=/ read -ra parts <<<"${1#/}"
  for part in "${parts[@]}"; do
    walked=$walked/$part
    desktop_user_enters "$walked" || {
      echo "$walked"
      return
    }
  done
}

# What to do about a folder the user may not enter.
refuse_closed_folder() {
  # The command quoted for the shell, so it can be pasted as it stands.
  echo "uid 65534 may not enter $1 (mode $(stat -c %a "$1")): allow it with" \
    "'chmod o+x $(printf %q "$1")', or clone the suite into a folder other users may enter" >&2
}

# The cover opens the folders above the checkout, never the checkout itself
# nor a folder inside it: each of those on the way down to a FOLDER (those
# that exist) must let others in. Read from the modes, so it is said before
# anything is installed or built, whatever lies above.
checkout_open_to_desktop_user() {
  local checkout f mode
  checkout=$(cd -P "$1" && pwd)
  shift
  for f in "$checkout" "$@"; do
    [ -d "$f" ] || continue
    f=$(cd -P "$f" && pwd)
    case $f in "$checkout" | "$checkout"/*) ;; *) continue ;; esac
    while :; do
      mode=$(stat -c %a "$f")
      # Others' execute bit, or the user's own folder.
      if [ $((8#$mode & 1)) = 0 ] && [ "$(stat -c %u "$f")" != 65534 ]; then
        refuse_closed_folder "$f"
        return 1
      fi
      [ "$f" != "$checkout" ] || break
      f=${f%/*}
    done
  done
}

reach_for_desktop_user() {
  local targets=() closed=() t c i keep
  # The cover is a mount: only in boardemu-nsrun's namespaces (their own
  # mount namespace came with the network one named here), never the host's.
  if [ "$(stat -L -c %i /proc/self/ns/net)" != "${BOARDEMU_PRIVATE_NET_NS:-}" ]; then
    echo "reach_for_desktop_user: not inside boardemu-nsrun" >&2
    return 1
  fi
  # boardemu-nsrun made every mount private; a shared one (the host's are)
  # means the name above was not this namespace's to give.
  if grep -q ' shared:' /proc/self/mountinfo; then
    echo "reach_for_desktop_user: its mounts would show in other namespaces" >&2
    return 1
  fi
  for t in "$@"; do
    t=$(cd -P "$t" && pwd)
    c=$(closed_to_desktop_user "$t")
    [ -n "$c" ] || continue
    if [ "$c" = "$t" ]; then
      refuse_closed_folder "$t"
      return 1
    fi
    targets+=("$t")
    closed+=("$c")
  done
  # Each closed folder once, all that lies below it bound back in.
  local -A covered=()
  for c in "${closed[@]}"; do
    [ -z "${covered[$c]:-}" ] || continue
    covered[$c]=1
    # Never below the folder about to be covered (TMPDIR may lie in the
    # checkout): the namespace's own /dev/shm, which boardemu-nsrun made.
    keep=$(mktemp -d /dev/shm/board-reach.XXXXXX)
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
  # A folder the cover does not open: the checkout itself, or one inside it.
  for t in "${targets[@]}"; do
    c=$(closed_to_desktop_user "$t")
    [ -z "$c" ] || {
      refuse_closed_folder "$c"
      return 1
    }
  done
}
