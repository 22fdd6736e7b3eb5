# What the Debian package installs, and the package itself (CPack, DEB):
#   cpack --config <build>/CPackConfig.cmake
# Included at the end of the top-level CMakeLists.txt, once every target exists.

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
set(KIOSK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${KIOSK_PACKAGE_NAME})

install(TARGETS ${KIOSK_INSTALLED_BINARIES} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${KIOSK_PACKAGING_DIR}/taviro-kiosk-session DESTINATION lib/${KIOSK_PACKAGE_NAME})
# Run by the launcher only, beside it.
install(TARGETS taviro-kiosk-x11-changes RUNTIME DESTINATION lib/${KIOSK_PACKAGE_NAME})
# Started by systemd as root on the first connection to its socket.
install(TARGETS taviro-kiosk-exit-check RUNTIME DESTINATION lib/${KIOSK_PACKAGE_NAME})
install(FILES ${KIOSK_PACKAGING_DIR}/xorg.conf DESTINATION ${CMAKE_INSTALL_DATADIR}/${KIOSK_PACKAGE_NAME})
install(FILES ${KIOSK_PACKAGING_DIR}/taviro-kiosk-x11.service ${KIOSK_PACKAGING_DIR}/taviro-kiosk-wayland.service
        DESTINATION ${KIOSK_SYSTEM_UNIT_DIR})
# The keyboard and the sandbox (packaging/lockdown): one sandbox for both sessions.
foreach(session x11 wayland)
  install(FILES ${KIOSK_PACKAGING_DIR}/lockdown/sandbox.conf
          DESTINATION ${KIOSK_SYSTEM_UNIT_DIR}/taviro-kiosk-${session}.service.d)
endforeach()
install(FILES ${KIOSK_PACKAGING_DIR}/lockdown/getty-static.conf
        DESTINATION ${KIOSK_SYSTEM_UNIT_DIR}/getty-static.service.d RENAME taviro-kiosk.conf)
install(FILES ${KIOSK_PACKAGING_DIR}/lockdown/sysctl.conf DESTINATION lib/sysctl.d RENAME 90-taviro-kiosk.conf)
install(FILES ${KIOSK_PACKAGING_DIR}/lockdown/logind.conf
        DESTINATION lib/systemd/logind.conf.d RENAME 90-taviro-kiosk.conf)
install(FILES ${KIOSK_PACKAGING_DIR}/taviro-kiosk-exit-check.socket ${KIOSK_PACKAGING_DIR}/taviro-kiosk-exit-check.service
        DESTINATION ${KIOSK_SYSTEM_UNIT_DIR})
# The settings will hold the exit code's hash: never readable by everyone, not
# even between unpacking and postinst, which hands the group to the kiosk's user.
install(FILES ${KIOSK_PACKAGING_DIR}/kiosk.conf DESTINATION /etc/${KIOSK_PACKAGE_NAME}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ)
install(FILES ${KIOSK_PACKAGING_DIR}/debian/copyright DESTINATION ${KIOSK_DOC_DIR})
# How a box follows a fleet repository; examples only: the package leaves
# apt's configuration to the deployer.
install(FILES ${KIOSK_PACKAGING_DIR}/fleet/52taviro-kiosk-fleet ${KIOSK_PACKAGING_DIR}/fleet/apt-daily-upgrade.timer.conf
              ${KIOSK_PACKAGING_DIR}/fleet/apt-daily-upgrade.service.conf
        DESTINATION ${KIOSK_DOC_DIR}/examples)

# Man pages and the changelog carry the version and are compressed as Debian
# wants them: gzip -9n, no name or time stamp, so the package is reproducible.
set(KIOSK_COMPRESSED_DOCS)
function(kiosk_gzip_document source destination)
  get_filename_component(name ${source} NAME)
  string(REGEX REPLACE "\\.in$" "" name ${name})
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
kiosk_gzip_document(${KIOSK_PACKAGING_DIR}/debian/changelog.in ${KIOSK_DOC_DIR})
add_custom_target(kiosk_package_docs ALL DEPENDS ${KIOSK_COMPRESSED_DOCS})
# What a package build compiles (scripts/package.sh): every target the
# install rules above name, and nothing else.
add_custom_target(kiosk_package_contents)
add_dependencies(kiosk_package_contents ${KIOSK_INSTALLED_BINARIES} taviro-kiosk-x11-changes
  taviro-kiosk-exit-check kiosk_package_docs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KIOSK_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${KIOSK_VERSION})
set(CPACK_PACKAGE_VENDOR "TAVIRO Co., Ltd.")
set(CPACK_PACKAGE_CONTACT "TAVIRO Kiosk Team <kiosk@taviro.co.kr>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "unattended advertising kiosk for a portrait screen")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "One frameless 1080 x 1920 window that loops four animated Korean slides,\n"
    "with a brand label, a clock badge and an exit that only the configured\n"
    "exit code opens. The package boots a screen into the kiosk without a\n"
    "desktop, on a bare X server through xinit or under the cage Wayland\n"
    "compositor, as an unprivileged system user. systemd brings the kiosk back\n"
    "after a crash, a kill, a lost display or a hung event loop.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.taviro.co.kr")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the binaries load at run time without linking it, and what both
# sessions run. Both sessions are Depends, not Recommends: either may be
# picked after install on a box with no network, and a unit whose programs
# are missing fails only at boot, in a shop window. Debian 12's cage will not
# start without Xwayland, yet does not depend on it; it takes the screen and
# the input devices from seatd. dpkg-maintscript-helper (init-system-helpers)
# removes a conffile that older versions shipped. The X11 session turns the
# output and the pointers with xrandr and xinput. (The kiosk changes a
# screen's scale through Qt's private API, which holds only for the Qt it was
# built with: dpkg-shlibdeps adds qt6-base-abi for it.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "x11-xserver-utils, xinput, qt6-wayland, fonts-noto-cjk, adduser, xauth, xinit, xserver-xorg-core, xserver-xorg-input-libinput, cage, xwayland, seatd")
set(CPACK_DEBIAN_PACKAGE_PREDEPENDS "init-system-helpers (>= 1.54~)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${KIOSK_PACKAGING_DIR}/debian/conffiles ${KIOSK_PACKAGING_DIR}/debian/preinst ${KIOSK_PACKAGING_DIR}/debian/postinst
    ${KIOSK_PACKAGING_DIR}/debian/prerm ${KIOSK_PACKAGING_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# Every date in the package is the commit's (cmake/source_date_epoch.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/source_date_epoch.cmake)
set(CPACK_KIOSK_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_KIOSK_CHANGELOG ${KIOSK_GENERATED_DIR}/changelog)
# Only what the install rules above name goes in: no tests, no benchmarks.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
include(CPack)
