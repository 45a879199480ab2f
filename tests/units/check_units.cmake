# Checks the shipped systemd units as files: `systemd-analyze verify` in a
# root folder of the test's own (the units, stand-ins for their programs,
# the standard targets) and the offline security rating of each unit. It
# never talks to the running service manager.
#
#   cmake -DANALYZE=<systemd-analyze> -DWORK=<scratch folder> -DTARGETS=<folder of the standard *.target units>
#         "-DUNITS=<unit>=<highest exposure>[=boot];..." -P check_units.cmake
# A unit with the limit "-" is only verified (timers have no rating).
#
# A unit marked "boot", or whose command reboots, powers off or suspends (a
# verb of systemctl, a program of that name, a target such as reboot.target,
# runlevel 0 or 6, a unit such as systemd-reboot.service, a method of
# logind's such as Reboot), must be able to ask for it when it runs: without
# CAP_SYS_BOOT logind or the service manager may refuse the request, and the
# reboot silently does not happen. This is judged by the offline rating's
# own rows, as systemd reads the unit (later lines override, "~" takes away,
# an empty assignment empties): CAP_SYS_BOOT in the bounding set, root
# (neither User= nor DynamicUser=), no user namespace of its own
# (PrivateUsers=: capabilities only inside), and local sockets allowed
# (RestrictAddressFamilies=: the request goes over one).
# What the rating does not rate, this check does not judge either:
# SecureBits= (noroot takes root's capabilities away), paths that hide the
# service manager's or the bus's sockets (InaccessiblePaths=,
# TemporaryFileSystem=, BindPaths= over /run), and a reboot asked in words it
# does not know (a script of its own, another client of the bus).
foreach(var ANALYZE WORK TARGETS UNITS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} not given")
  endif()
endforeach()
if(NOT EXISTS "${ANALYZE}")
  message(FATAL_ERROR "systemd-analyze not found: install Debian's systemd package (scripts/install-deps.sh)")
endif()

set(root "${WORK}/root")
file(REMOVE_RECURSE "${root}")
set(unit_dir "${root}/etc/systemd/system")
file(MAKE_DIRECTORY "${unit_dir}")
file(GLOB targets "${TARGETS}/*.target")
if(NOT targets)
  message(FATAL_ERROR "no standard targets in ${TARGETS}")
endif()
file(COPY ${targets} DESTINATION "${root}/usr/lib/systemd/system")

set(verify_args)
set(failures)
foreach(entry IN LISTS UNITS)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 unit)
  get_filename_component(name "${unit}" NAME)
  file(COPY "${unit}" DESTINATION "${unit_dir}")
  list(APPEND verify_args "/etc/systemd/system/${name}")
  # An executable stand-in where each command of the unit is installed.
  file(STRINGS "${unit}" commands REGEX "^Exec[A-Za-z]*=")
  foreach(line IN LISTS commands)
    string(REGEX REPLACE "^Exec[A-Za-z]*=[-@+!:]*([^ ]+).*$" "\\1" program "${line}")
    get_filename_component(folder "${root}${program}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(WRITE "${root}${program}" "")
    file(CHMOD "${root}${program}" PERMISSIONS OWNER_READ OWNER_EXECUTE)
  endforeach()
endforeach()

execute_process(COMMAND "${ANALYZE}" verify --man=no "--root=${root}" ${verify_args}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
# A misspelt or unknown directive is only a warning to systemd: any word of
# it fails the check too.
if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  list(APPEND failures "verify (exit ${rc}):\n${out}${err}")
endif()

foreach(entry IN LISTS UNITS)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 unit)
  list(GET parts 1 limit)
  get_filename_component(name "${unit}" NAME)
  file(STRINGS "${unit}" commands REGEX "^Exec[A-Za-z]*=")
  set(reboots OFF)
  # Also within a shell's quotes, and by the older names: runlevel 0 or 6
  # (telinit, init, their targets) and ctrl-alt-del.target.
  set(power_words "reboot|poweroff|halt|kexec|suspend|hibernate|hybrid-sleep|suspend-then-hibernate|shutdown"
                  "runlevel[06]\\.target|ctrl-alt-del\\.target|(tel)?init [06]")
  string(JOIN "|" power_words ${power_words})
  # logind's methods, asked over the bus (busctl, dbus-send, gdbus).
  set(logind_methods "login1.*[ .](Reboot|PowerOff|Halt|Suspend|Hibernate|HybridSleep|SuspendThenHibernate|ScheduleShutdown)")
  if(entry MATCHES "=boot$" OR commands MATCHES "[ /='\"](systemd-)?(${power_words})(\\.target|\\.service)?([ ;'\"]|$)"
     OR commands MATCHES "${logind_methods}([ ;'\"]|$)")
    set(reboots ON)
  endif()
  if(limit STREQUAL "-" AND NOT reboots)
    continue()
  endif()
  execute_process(COMMAND "${ANALYZE}" security --offline=true --no-pager "${unit_dir}/${name}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(reboots)
    # The rating's rows as systemd computed them ("✗"/"✓", "-"/"+" outside a
    # UTF-8 locale): "CapabilityBoundingSet=~CAP_SYS_BOOT  Service may issue
    # reboot()" keeps it in the set, "User=/DynamicUser=  Service runs as root
    # user" runs as root, "PrivateUsers=  Service has access to other users"
    # has no user namespace of its own, "RestrictAddressFamilies=~AF_UNIX
    # Service may allocate local sockets" can reach the service manager.
    set(lacks)
    foreach(row "CapabilityBoundingSet=~CAP_SYS_BOOT +Service may issue reboot"
                "User=/DynamicUser= +Service runs as root user" "PrivateUsers= +Service has access to other users"
                "RestrictAddressFamilies=~AF_UNIX +Service may allocate local sockets")
      if(NOT out MATCHES "\n(✗|-) ${row}")
        string(REGEX REPLACE " .*" "" key "${row}")
        string(REGEX MATCH "[^\n]*${key} [^\n]*" said "${out}")
        if(NOT said)
          set(said "no rating (exit ${rc}): ${err}")
        endif()
        string(REGEX REPLACE " +" " " said "${said}")
        list(APPEND lacks "${said}")
      endif()
    endforeach()
    if(lacks)
      string(JOIN "; " said ${lacks})
      string(CONCAT text "${name}: reboots, powers off or suspends without CAP_SYS_BOOT when it runs, or with no "
                         "way to ask, as systemd reads the unit: ${said}")
      list(APPEND failures "${text}")
    endif()
  endif()
  if(limit STREQUAL "-")
    continue()
  endif()
  if(NOT out MATCHES "Overall exposure level for [^:]*: ([0-9]+)\\.([0-9])")
    list(APPEND failures "${name}: no rating (exit ${rc}):\n${out}${err}")
    continue()
  endif()
  set(exposure "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}")
  math(EXPR tenths "${CMAKE_MATCH_1} * 10 + ${CMAKE_MATCH_2}")
  string(REPLACE "." "" limit_tenths "${limit}")
  message(STATUS "${name}: exposure ${exposure} (at most ${limit})")
  if(tenths GREATER limit_tenths)
    string(REGEX MATCHALL "\n✗[^\n]*" open "${out}")
    list(APPEND failures "${name}: exposure ${exposure} above ${limit}:${open}")
  endif()
endforeach()

if(failures)
  string(JOIN "\n" text ${failures})
  message(FATAL_ERROR "${text}")
endif()
