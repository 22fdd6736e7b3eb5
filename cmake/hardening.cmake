# Debian's hardening and reproducibility flags, as dpkg-buildflags gives them
# to a Debian package build of the target architecture, for every build of
# the tree: build/ is what the boot test and the package test package, so it
# is compiled like what ships, and the tests run the hardened code.
# Included by the top-level CMakeLists.txt after project().
#
# The build type keeps choosing optimisation and debug information, so -g
# and -O2 are left out of the vendor's flags.
find_program(KIOSK_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
find_program(KIOSK_DPKG_ARCHITECTURE dpkg-architecture REQUIRED)

# The Debian architecture of the programs built: arm64 for the cross build.
execute_process(COMMAND ${KIOSK_DPKG_ARCHITECTURE} -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
  OUTPUT_VARIABLE KIOSK_DEB_HOST_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)

# Reads one of dpkg-buildflags' flags (CPPFLAGS, CXXFLAGS, LDFLAGS) as a list.
# Run in the source folder, whose path reproducible=+all maps to "." in
# -ffile-prefix-map.
function(kiosk_dpkg_buildflags flag out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env
      "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=+all"
      DEB_HOST_ARCH=${KIOSK_DEB_HOST_ARCH}
      "DEB_${flag}_MAINT_STRIP=-g -O2"
      ${KIOSK_DPKG_BUILDFLAGS} --get ${flag}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(value UNIX_COMMAND "${value}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()
kiosk_dpkg_buildflags(CPPFLAGS KIOSK_DEB_CPPFLAGS)
kiosk_dpkg_buildflags(CXXFLAGS KIOSK_DEB_CXXFLAGS)
kiosk_dpkg_buildflags(LDFLAGS KIOSK_DEB_LDFLAGS)

# _FORTIFY_SOURCE needs an optimised build (glibc warns without one, and
# -Werror fails it), and the sanitizer build leaves it out: the fortified
# __*_chk functions check sizes themselves and abort where AddressSanitizer
# would have reported, and they sidestep some of its interceptors.
set(fortify "-D_FORTIFY_SOURCE=[0-9]")
if(KIOSK_SANITIZE)
  list(FILTER KIOSK_DEB_CPPFLAGS EXCLUDE REGEX "^${fortify}$")
else()
  list(TRANSFORM KIOSK_DEB_CPPFLAGS REPLACE "^(${fortify})$" "$<$<NOT:$<CONFIG:Debug>>:\\1>")
endif()

# Debian 12's dpkg (1.21) knows no branch protection or stack clash features
# yet; the later dpkg's hardening=+all adds these for amd64 and arm64.
set(KIOSK_BRANCH_PROTECTION)
if(KIOSK_DEB_HOST_ARCH STREQUAL "amd64")
  set(KIOSK_BRANCH_PROTECTION -fcf-protection)
elseif(KIOSK_DEB_HOST_ARCH STREQUAL "arm64")
  set(KIOSK_BRANCH_PROTECTION -mbranch-protection=standard)
endif()

# Generated sources (moc, unity batches) live in the build folder: mapped
# too, after the source folder so that it wins for a build folder inside it,
# so that no binary carries the folder a build was made in.
add_compile_options(${KIOSK_DEB_CPPFLAGS} ${KIOSK_DEB_CXXFLAGS} ${KIOSK_BRANCH_PROTECTION}
  -fstack-clash-protection -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
add_link_options(${KIOSK_DEB_LDFLAGS})
# Programs are position independent because CMake compiles and links them
# so (-fPIE, -pie), not because the compiler happens to default to it.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported(OUTPUT_VARIABLE pie_output LANGUAGES CXX)
if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
  message(FATAL_ERROR "the linker cannot make position independent programs: ${pie_output}")
endif()
