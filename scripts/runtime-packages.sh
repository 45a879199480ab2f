#!/usr/bin/env bash
# The Debian packages a board image needs for the suite at run time, read
# from an installed tree (`cmake --install` into a DESTDIR), so the list
# follows the build:
#   scripts/runtime-packages.sh ROOT [--why]
# - every library the installed programs and libraries load (ldd; the
#   suite's own, in ROOT, left out);
# - Qt's xcb platform plugin, which the windows open through, the plugins Qt
#   loads beside it on a desktop, and what they load: Qt loads them at run
#   time, so no program's ldd shows them (nor OpenSSL, which its TLS plugin
#   loads by name);
# - the interpreters of the installed scripts (the firewall script);
# - the libraries Qt's xcb plugin opens by name on a real display, which no
#   ldd shows and the install test (offscreen) never sees mapped: libXcursor
#   (the window's cursors) and the two it loads, libXfixes and libXrender;
# - the outside tools the programs run, which no ldd shows either:
#   systemctl, shutdown and reboot, dmidecode, modprobe, cat, ip, ping (the
#   server monitor), nft (the firewall script; iptables does as well), and
#   the system bus: `shutdown -r +1` asks systemd-logind (of systemd) over
#   D-Bus, and an image made without recommended packages has no bus.
# Each file is named by the package that holds it on this machine (dpkg -S),
# each tool by its Debian 12 package.
# Prints one package a line, sorted (--why: each with the file it is for);
# a file no package holds is named on standard error, and the status is 1.
set -euo pipefail
[ $# -ge 1 ] && [ -d "$1" ] || {
  sed -n '2,24p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
root=$(cd "$1" && pwd)
why=${2:-}

# Every file the list is made from, once.
declare -A needed=()
missing=0
# The libraries an ELF file loads, outside the tree.
loads() {
  local line lib
  while read -r line; do
    case $line in
      *"=> not found"*)
        echo "runtime-packages: ${1#"$root"} loads ${line%% *}, which is not on this machine" >&2
        missing=1
        ;;
      *"=> /"*) lib=${line#*=> } && lib=${lib%% (*} ;;
      /*) lib=${line%% (*} ;;
      *) continue ;;
    esac
    [ -n "${lib:-}" ] || continue
    case $lib in "$root"/*) ;; *) needed[$lib]=1 ;; esac
    lib=
  done < <(ldd "$1" 2>/dev/null || true)
}

while IFS= read -r -d '' f; do
  if readelf -h "$f" >/dev/null 2>&1; then
    loads "$f"
  elif [ "$(head -c 2 "$f")" = '#!' ]; then
    read -r interpreter argument _ < <(head -n 1 "$f" | cut -c 3-)
    needed[$interpreter]=1
    # "#!/usr/bin/env NAME": NAME as this machine finds it.
    if [ "${interpreter##*/}" = env ] && [ -n "${argument:-}" ]; then
      interpreter=$(command -v "$argument") && needed[$interpreter]=1
    fi
  fi
done < <(find "$root" -type f \( -perm -u+x -o -name '*.so*' \) -print0)

# Qt's plugins, beside the Qt the programs load: the xcb platform plugin and
# what Qt loads on a desktop besides it (GL integration, input contexts,
# image formats, SVG icons, the TLS back-ends of the server monitor's HTTPS
# checks).
for lib in "${!needed[@]}"; do
  case $lib in */libQt6Gui.so.*) gui=$lib ;; esac
done
if [ -n "${gui:-}" ]; then
  plugins=$(dirname "$gui")/qt6/plugins
  if [ -f "$plugins/platforms/libqxcb.so" ]; then
    for plugin in "$plugins"/platforms/libqxcb.so "$plugins"/{xcbglintegrations,platforminputcontexts}/*.so \
      "$plugins"/{imageformats,iconengines,tls}/*.so; do
      [ -f "$plugin" ] || continue
      needed[$plugin]=1
      loads "$plugin"
    done
  else
    echo "runtime-packages: Qt's xcb platform plugin $plugins/platforms/libqxcb.so is not on this machine" >&2
    missing=1
  fi
fi

# The package that holds each file, asked of dpkg at once: as ldd names
# it, as /usr or the root folder holds it (one folder on Debian 12; the
# package names one of them) and where a link leads; one a line, as a
# path may hold blanks.
declare -A forms=() holder=()
for file in "${!needed[@]}"; do
  case $file in /usr/*) other=${file#/usr} ;; *) other=/usr$file ;; esac
  forms[$file]="$file"$'\n'"$other"$'\n'"$(readlink -f "$file")"
done
# "PACKAGE[:ARCH][, PACKAGE...]: PATH"; diversions are said on lines of
# their own.
while IFS= read -r line; do
  case $line in "diversion by "*) continue ;; esac
  holder[${line#*: }]=${line%%[:,]*}
done < <(printf '%s\n' "${forms[@]}" | sort -u | xargs -d '\n' dpkg -S 2>/dev/null || true)

out=()
for file in "${!needed[@]}"; do
  package=
  while IFS= read -r form; do
    package=${holder[$form]:-}
    [ -z "$package" ] || break
  done <<<"${forms[$file]}"
  if [ -n "$package" ]; then
    out+=("$package${why:+ $file}")
  else
    echo "runtime-packages: no package holds $file" >&2
    missing=1
  fi
done
# The outside tools, by the Debian 12 packages that hold them, and what Qt
# loads by name at run time: OpenSSL (its TLS plugin) and libXcursor with
# what it loads (its xcb plugin, on a real display).
out+=("libssl3${why:+ libssl.so.3 (the TLS plugin of Qt)}" "libxcursor1${why:+ libXcursor.so.1 (the xcb plugin of Qt)}"
  "libxfixes3${why:+ libXfixes.so.3 (libXcursor)}" "libxrender1${why:+ libXrender.so.1 (libXcursor)}"
  "systemd${why:+ systemctl, systemd-logind}" "systemd-sysv${why:+ shutdown, reboot}"
  "dbus${why:+ the system bus (shutdown -r +1 asks systemd-logind over it)}" "dmidecode${why:+ dmidecode}"
  "kmod${why:+ modprobe}" "coreutils${why:+ cat}" "iproute2${why:+ ip}" "iputils-ping${why:+ ping}"
  "nftables${why:+ nft (or iptables)}")
if [ -n "$why" ]; then
  printf '%s\n' "${out[@]}" | sort
else
  printf '%s\n' "${out[@]}" | sort -u
fi
exit "$missing"
