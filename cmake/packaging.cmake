# What the Debian package installs: debian/rules builds the target
# kiosk_package_contents and runs these install rules into the package's
# root; debhelper adds the changelog, the copyright file and the maintainer
# scripts' systemd parts. Included at the end of the top-level
# CMakeLists.txt, once every target exists.

include(GNUInstallDirs)

# A package build compiles only what it installs, not the tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(KIOSK_PACKAGE_NAME taviro-kiosk)
set(KIOSK_INSTALLED_BINARIES taviro-kiosk taviro-kiosk-set-exit-code taviro-kiosk-preview)
set(KIOSK_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(KIOSK_GENERATED_DIR ${CMAKE_BINARY_DIR}/packaging)
# Debian 12 still ships system units under /lib: a package that moves files
# between /lib and /usr/lib can lose them on a merged-/usr system.
set(KIOSK_SYSTEM_UNIT_DIR /lib/systemd/system)

install(TARGETS ${KIOSK_INSTALLED_BINARIES} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${KIOSK_PACKAGING_DIR}/taviro-kiosk-session DESTINATION lib/${KIOSK_PACKAGE_NAME})
# Run by the launcher only, beside it.
install(TARGETS taviro-kiosk-x11-changes RUNTIME DESTINATION lib/${KIOSK_PACKAGE_NAME})
# Started by systemd as root on the first connection to its socket.
install(TARGETS taviro-kiosk-exit-check RUNTIME DESTINATION lib/${KIOSK_PACKAGE_NAME})
install(FILES ${KIOSK_PACKAGING_DIR}/xorg.conf DESTINATION ${CMAKE_INSTALL_DATADIR}/${KIOSK_PACKAGE_NAME})
# The settings file's template, every key commented out at its default.
# postinst copies it to /etc/taviro-kiosk/kiosk.conf when that file is
# missing; it is no conffile, so that no upgrade asks about a deployer's
# edits (an unattended one would stop at the question).
install(FILES ${KIOSK_PACKAGING_DIR}/kiosk.conf DESTINATION ${CMAKE_INSTALL_DATADIR}/${KIOSK_PACKAGE_NAME})

# The sessions (packaging/sessions): one unit each, from one template and
# the lines that are the session's own (packaging/session.d/NAME.conf), each
# with the one sandbox (packaging/lockdown) as a drop-in.
file(STRINGS ${KIOSK_PACKAGING_DIR}/sessions KIOSK_SESSION_LINES REGEX "^[a-z]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${KIOSK_PACKAGING_DIR}/sessions ${KIOSK_PACKAGING_DIR}/session.service.in)
set(KIOSK_SESSIONS)
foreach(line ${KIOSK_SESSION_LINES})
  string(REGEX MATCH "^[a-z0-9-]+" session "${line}")
  list(APPEND KIOSK_SESSIONS ${session})
endforeach()
foreach(line ${KIOSK_SESSION_LINES})
  string(REGEX MATCH "^[a-z0-9-]+" SESSION "${line}")
  string(REGEX REPLACE "^[a-z0-9-]+[ \t]+" "" SESSION_WHAT "${line}")
  set(own ${KIOSK_PACKAGING_DIR}/session.d/${SESSION}.conf)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${own})
  file(READ ${own} text)
  string(FIND "${text}" "[Unit]\n" unit_at)
  string(FIND "${text}" "[Service]\n" service_at)
  if(unit_at EQUAL -1 OR service_at LESS unit_at)
    message(FATAL_ERROR "${own}: needs a [Unit] line, then a [Service] line")
  endif()
  string(SUBSTRING "${text}" 0 ${unit_at} SESSION_HEADER)
  math(EXPR unit_from "${unit_at} + 7")
  math(EXPR unit_length "${service_at} - ${unit_from}")
  string(SUBSTRING "${text}" ${unit_from} ${unit_length} SESSION_UNIT)
  math(EXPR service_from "${service_at} + 10")
  string(SUBSTRING "${text}" ${service_from} -1 SESSION_SERVICE)
  string(REGEX REPLACE "\n$" "" SESSION_UNIT "${SESSION_UNIT}")
  string(REGEX REPLACE "\n$" "" SESSION_SERVICE "${SESSION_SERVICE}")
  set(others ${KIOSK_SESSIONS})
  list(REMOVE_ITEM others ${SESSION})
  list(TRANSFORM others PREPEND "Conflicts=taviro-kiosk-")
  list(TRANSFORM others APPEND ".service")
  list(JOIN others "\n" SESSION_CONFLICTS)
  set(unit ${KIOSK_GENERATED_DIR}/taviro-kiosk-${SESSION}.service)
  configure_file(${KIOSK_PACKAGING_DIR}/session.service.in ${unit} @ONLY)
  install(FILES ${unit} DESTINATION ${KIOSK_SYSTEM_UNIT_DIR})
  install(FILES ${KIOSK_PACKAGING_DIR}/lockdown/sandbox.conf
          DESTINATION ${KIOSK_SYSTEM_UNIT_DIR}/taviro-kiosk-${SESSION}.service.d)
endforeach()
install(FILES ${KIOSK_PACKAGING_DIR}/lockdown/getty-static.conf
        DESTINATION ${KIOSK_SYSTEM_UNIT_DIR}/getty-static.service.d RENAME taviro-kiosk.conf)
install(FILES ${KIOSK_PACKAGING_DIR}/lockdown/sysctl.conf DESTINATION lib/sysctl.d RENAME 90-taviro-kiosk.conf)
install(FILES ${KIOSK_PACKAGING_DIR}/lockdown/logind.conf
        DESTINATION lib/systemd/logind.conf.d RENAME 90-taviro-kiosk.conf)
install(FILES ${KIOSK_PACKAGING_DIR}/taviro-kiosk-exit-check.socket ${KIOSK_PACKAGING_DIR}/taviro-kiosk-exit-check.service
        DESTINATION ${KIOSK_SYSTEM_UNIT_DIR})

# Man pages carry the version and are compressed as Debian wants them: gzip
# -9n, no name or time stamp, so the package is reproducible (dh_compress
# leaves a .gz alone).
set(KIOSK_COMPRESSED_DOCS)
function(kiosk_gzip_document source destination)
  get_filename_component(name ${source} NAME)
  configure_file(${source} ${KIOSK_GENERATED_DIR}/${name} @ONLY)
  set(compressed ${KIOSK_GENERATED_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND gzip -9n -c ${KIOSK_GENERATED_DIR}/${name} > ${compressed}
    DEPENDS ${KIOSK_GENERATED_DIR}/${name} ${source}
    VERBATIM)
  install(FILES ${compressed} DESTINATION ${destination})
  set(KIOSK_COMPRESSED_DOCS ${KIOSK_COMPRESSED_DOCS} ${compressed} PARENT_SCOPE)
endfunction()
file(GLOB KIOSK_MAN_PAGES CONFIGURE_DEPENDS ${KIOSK_PACKAGING_DIR}/man/*.[0-9])
foreach(page ${KIOSK_MAN_PAGES})
  string(REGEX MATCH "[0-9]$" section ${page})
  kiosk_gzip_document(${page} ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(kiosk_package_docs ALL DEPENDS ${KIOSK_COMPRESSED_DOCS})
# What a package build compiles (debian/rules): every target the install
# rules above name, and nothing else.
add_custom_target(kiosk_package_contents)
add_dependencies(kiosk_package_contents ${KIOSK_INSTALLED_BINARIES} taviro-kiosk-x11-changes
  taviro-kiosk-exit-check kiosk_package_docs)
