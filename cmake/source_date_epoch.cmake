# Run by cpack before it writes a package (CPACK_PROJECT_CONFIG_FILE, from
# cmake/packaging.cmake). CPack's DEB generator stamps every member of the
# package, and every file and folder inside it, with SOURCE_DATE_EPOCH when
# that is set, and with the time of the run otherwise: set to the time of the
# commit built, two packages of one commit are the same bytes. Read here
# rather than when the build is configured, so that a build folder packaged
# again after a commit takes the new commit's time. A source tree without its
# git history takes the date of the changelog's newest entry, as
# dpkg-buildpackage does; an epoch the caller gives wins over both.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
set(epoch "")
if(EXISTS "${CPACK_KIOSK_SOURCE_DIR}/.git")
  execute_process(COMMAND git -C "${CPACK_KIOSK_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  execute_process(COMMAND dpkg-parsechangelog -l "${CPACK_KIOSK_CHANGELOG}" -STimestamp
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "no time for the package: neither git nor ${CPACK_KIOSK_CHANGELOG} gives one")
endif()
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
