# Checks the shipped systemd units as files: `systemd-analyze verify` in a
# root folder of the test's own (the units, stand-ins for their programs,
# the standard targets) and the offline security rating of each unit. It
# never talks to the running service manager.
#
#   cmake -DANALYZE=<systemd-analyze> -DWORK=<scratch folder> -DTARGETS=<folder of the standard *.target units>
#         "-DUNITS=<unit>=<highest exposure>[=boot];..." -P check_units.cmake
# A unit with the limit "-" is only verified (timers have no rating). A unit
# marked "boot", or whose command reboots, powers off or suspends (a verb of
# systemctl, a program of that name, a target such as reboot.target or runlevel
# 0 or 6), must hold CAP_SYS_BOOT when it runs: without it logind or the service
# manager may refuse the request, and the reboot silently does not happen. It
# holds it only as root in the host's user namespace with the capability in its
# bounding set: a non-root user (User=, DynamicUser=) holds no capability, and
# one given ambient ones is refused here too; a private user namespace
# (PrivateUsers=) holds them only inside. Each is judged as systemd reads the
# unit (later lines override, "~" takes away, an empty assignment empties), by
# the offline rating's own lines for them.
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
  if(entry MATCHES "=boot$" OR commands MATCHES "[ /='\"](${power_words})(\\.target)?([ ;'\"]|$)")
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
    # has no user namespace of its own.
    set(lacks)
    foreach(row "CapabilityBoundingSet=~CAP_SYS_BOOT +Service may issue reboot"
                "User=/DynamicUser= +Service runs as root user" "PrivateUsers= +Service has access to other users")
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
      string(CONCAT text "${name}: reboots, powers off or suspends without CAP_SYS_BOOT when it runs, as systemd "
                         "reads the unit: ${said}")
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
