# Compiler settings shared by every target of the project.
add_library(rc_options INTERFACE)
target_compile_options(rc_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers
                                            # g++ 12 reports string concatenation at -O3 as
                                            # overlapping copies (GCC bug 105329).
                                            $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
if(ROADCHASE_WERROR)
  target_compile_options(rc_options INTERFACE -Werror)
endif()
if(ROADCHASE_SANITIZE)
  target_compile_options(rc_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(rc_options INTERFACE -fsanitize=address,undefined)
endif()
if(ROADCHASE_TSAN)
  target_compile_options(rc_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(rc_options INTERFACE -fsanitize=thread)
endif()
if(ROADCHASE_FUZZ)
  # Clang 14 cannot emit coroutines with fuzzer coverage and the indirect-call "function"
  # check together ("Cannot represent a difference across sections"); that one check goes.
  target_compile_options(rc_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                              -fno-sanitize=function
                                              -fno-sanitize-recover=undefined)
  target_link_options(rc_options INTERFACE -fsanitize=address,undefined)
endif()

# Every project library and program globs its own folder so adding a file needs no
# edit here; CONFIGURE_DEPENDS keeps the build in step when files come and go.
function(rc_add_library name dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(_src)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC rc_options)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${ROADCHASE_UNITY_LIBS} UNITY_BUILD_BATCH_SIZE 8)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE rc_options)
  endif()
endfunction()
