# Writes the "buildNumber" text resource that AppBuildInfo reads:
#
#   <project version>:<YYMMDDHH><build-type digit>      for example  0.1.0:250105143
#
# The hour is the local time of the build; when SOURCE_DATE_EPOCH is set it fixes the time
# instead, so a rebuild of the same sources writes the same resource. The build-type digit is
# ROADCHASE_BUILD_TYPE_DIGIT (0 Alpha, 1 Beta, 2 RC, 3 Release); by default 3 for Release and
# MinSizeRel, 1 for RelWithDebInfo, 0 for everything else.
#
# Included from the top-level CMakeLists.txt after project(): it writes the file at configure
# time, so it exists before anything is built, and adds the target rc_build_number, part of
# every build, which runs this file again in script mode so the number follows the build
# date. The file is rewritten only when its text changes.
#
# The resource lands in ${ROADCHASE_GENERATED_ASSETS_DIR}/buildNumber.txt, a resource root of
# its own beside the source store: it is generated, so it stays out of the source tree.

function(rc_write_build_number out label digit)
  string(TIMESTAMP _stamp "%y%m%d%H")
  set(_text "${label}:${_stamp}${digit}\n")
  set(_old "")
  if(EXISTS "${out}")
    file(READ "${out}" _old)
  endif()
  if(NOT _old STREQUAL _text)
    file(WRITE "${out}" "${_text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  rc_write_build_number("${OUT}" "${LABEL}" "${DIGIT}")
  return()
endif()

set(ROADCHASE_GENERATED_ASSETS_DIR "${CMAKE_BINARY_DIR}/generated-assets")

if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  set(_rc_default_digit 3)
elseif(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
  set(_rc_default_digit 1)
else()
  set(_rc_default_digit 0)
endif()
set(ROADCHASE_BUILD_TYPE_DIGIT "${_rc_default_digit}" CACHE STRING
    "Build type written into the build number: 0 Alpha, 1 Beta, 2 RC, 3 Release")
set_property(CACHE ROADCHASE_BUILD_TYPE_DIGIT PROPERTY STRINGS 0 1 2 3)
if(NOT ROADCHASE_BUILD_TYPE_DIGIT MATCHES "^[0-3]$")
  message(FATAL_ERROR "ROADCHASE_BUILD_TYPE_DIGIT must be 0, 1, 2 or 3, not \"${ROADCHASE_BUILD_TYPE_DIGIT}\"")
endif()

set(_rc_build_number_file "${ROADCHASE_GENERATED_ASSETS_DIR}/buildNumber.txt")
file(MAKE_DIRECTORY "${ROADCHASE_GENERATED_ASSETS_DIR}")
rc_write_build_number("${_rc_build_number_file}" "${PROJECT_VERSION}" "${ROADCHASE_BUILD_TYPE_DIGIT}")

add_custom_target(rc_build_number ALL
  COMMAND "${CMAKE_COMMAND}" "-DOUT=${_rc_build_number_file}" "-DLABEL=${PROJECT_VERSION}"
          "-DDIGIT=${ROADCHASE_BUILD_TYPE_DIGIT}" -P "${CMAKE_CURRENT_LIST_FILE}"
  BYPRODUCTS "${_rc_build_number_file}"
  COMMENT "Build number resource"
  VERBATIM)
