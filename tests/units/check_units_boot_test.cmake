# The units check judges a reboot's rights as systemd reads the unit: copies
# of a unit that reboots, each checked alone by check_units.cmake, must pass
# or fail as the process systemd starts from their lines holds CAP_SYS_BOOT
# and may open a local socket to ask with.
#
#   cmake -DCHECK=<check_units.cmake> -DANALYZE=<systemd-analyze> -DWORK=<scratch folder>
#         -DTARGETS=<folder of the standard *.target units> -DUNIT=<a shipped unit that reboots> -P check_units_boot_test.cmake
foreach(var CHECK ANALYZE WORK TARGETS UNIT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} not given")
  endif()
endforeach()
get_filename_component(name "${UNIT}" NAME)
file(READ "${UNIT}" shipped)
set(line "CapabilityBoundingSet=CAP_SYS_BOOT\n")
string(FIND "${shipped}" "${line}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${name} has no line ${line}")
endif()

# name, what replaces the shipped line, whether the check passes, and the
# command in place of the shipped one ("-": the shipped one).
set(reboot_target "ExecStart=/bin/systemctl start reboot.target")
set(cases
    "shipped|${line}|pass|-"
    "inverted|CapabilityBoundingSet=~CAP_SYS_BOOT\n|fail|-"
    "emptied after|${line}CapabilityBoundingSet=\n|fail|-"
    "emptied, then given|CapabilityBoundingSet=CAP_NET_RAW\nCapabilityBoundingSet=\n${line}|pass|-"
    "in two lines|CapabilityBoundingSet=CAP_NET_RAW\nCapabilityBoundingSet=CAP_SYS_BOOT CAP_CHOWN\n|pass|-"
    # No capability as a transient non-root user, and only inside a user
    # namespace of its own, whatever the bounding set holds.
    "a dynamic user|${line}DynamicUser=yes\n|fail|-"
    "a private user namespace|${line}PrivateUsers=yes\n|fail|-"
    "a private user namespace, then none|${line}PrivateUsers=yes\nPrivateUsers=no\n|pass|-"
    # A reboot asked of the service manager by its target is a reboot too.
    "reboot.target, emptied|CapabilityBoundingSet=\n|fail|${reboot_target}"
    "reboot.target|${line}|pass|${reboot_target}"
    # Asked within a shell's quotes, or by the older names of runlevel 6.
    "in a shell's quotes, emptied|CapabilityBoundingSet=\n|fail|ExecStart=/bin/sh -c 'systemctl reboot'"
    "telinit 6, emptied|CapabilityBoundingSet=\n|fail|ExecStart=/sbin/telinit 6"
    "runlevel6.target, emptied|CapabilityBoundingSet=\n|fail|ExecStart=/bin/systemctl isolate runlevel6.target"
    # By the units behind the targets, and by logind's methods over the bus.
    "systemd-reboot.service, emptied|CapabilityBoundingSet=\n|fail|ExecStart=/bin/systemctl start systemd-reboot.service"
    "systemd-suspend.service, emptied|CapabilityBoundingSet=\n|fail|ExecStart=/bin/systemctl start systemd-suspend.service"
    "logind's Reboot, emptied|CapabilityBoundingSet=\n|fail|ExecStart=/usr/bin/busctl call org.freedesktop.login1 /org/freedesktop/login1 org.freedesktop.login1.Manager Reboot b false"
    # No local socket to ask the service manager or logind through.
    "Internet sockets only|${line}RestrictAddressFamilies=\nRestrictAddressFamilies=AF_INET\n|fail|-")
# Each case in a UTF-8 locale and in the C locale, where systemd marks the
# rows with ASCII ("-" for what the UTF-8 one marks with a cross).
set(runs)
foreach(c IN LISTS cases)
  foreach(locale C.UTF-8 C)
    list(APPEND runs "${c}|${locale}")
  endforeach()
endforeach()
set(failures)
set(n 0)
foreach(c IN LISTS runs)
  string(REPLACE "|" ";" fields "${c}")
  list(GET fields 0 what)
  list(GET fields 1 lines)
  list(GET fields 2 expected)
  list(GET fields 3 command)
  list(GET fields 4 locale)
  string(APPEND what " (LC_ALL=${locale})")
  math(EXPR n "${n} + 1")
  string(REPLACE "${line}" "${lines}" copy "${shipped}")
  if(NOT command STREQUAL "-")
    string(REGEX REPLACE "\nExecStart=[^\n]*" "\n${command}" copy "${copy}")
  endif()
  set(dir "${WORK}/case-${n}")
  file(REMOVE_RECURSE "${dir}")
  file(WRITE "${dir}/${name}" "${copy}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "LC_ALL=${locale}" "${CMAKE_COMMAND}" "-DANALYZE=${ANALYZE}" "-DWORK=${dir}/work" "-DTARGETS=${TARGETS}"
                          "-DUNITS=${dir}/${name}=4.0" -P "${CHECK}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(said_boot OFF)
  if(err MATCHES "without[ \n]+CAP_SYS_BOOT")
    set(said_boot ON)
  endif()
  if(expected STREQUAL "pass" AND NOT rc EQUAL 0)
    list(APPEND failures "${what}: the check failed a unit that keeps CAP_SYS_BOOT:\n${out}${err}")
  elseif(expected STREQUAL "fail" AND (rc EQUAL 0 OR NOT said_boot))
    list(APPEND failures "${what}: the check did not fail the unit for CAP_SYS_BOOT (exit ${rc}):\n${out}${err}")
  else()
    message(STATUS "${what}: ${expected}ed as expected")
  endif()
endforeach()
if(failures)
  string(JOIN "\n" text ${failures})
  message(FATAL_ERROR "${text}")
endif()
