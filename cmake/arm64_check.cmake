# The arm64 package checked against this build under qemu-user
# (tests/cross/arm64_test.sh). It needs the cross build, which the test
# command makes (scripts/package.sh --arch arm64) and names here:
#   cmake -B build -DKIOSK_ARM64_BUILD=$PWD/build-package-arm64
# Without it the test is skipped, and says so. Labelled cross, so that a pass
# can leave it out (ctest -LE cross) or run it alone (ctest -L cross).
set(KIOSK_ARM64_BUILD "" CACHE PATH "A build folder of scripts/package.sh --arch arm64 to check against this build")
if(NOT CMAKE_CROSSCOMPILING)
  add_test(NAME cross/arm64 COMMAND bash ${CMAKE_SOURCE_DIR}/tests/cross/arm64_test.sh
           $<TARGET_FILE_DIR:taviro-kiosk> "${KIOSK_ARM64_BUILD}")
  set_tests_properties(cross/arm64 PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77 LABELS cross)
endif()
