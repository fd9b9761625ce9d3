# Every dependency comes from a Debian 12 package; deps/debian-packages.txt lists them
# and scripts/setup.sh installs them.
find_package(nlohmann_json 3.11 REQUIRED)
find_package(fmt REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
if(ROADCHASE_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ROADCHASE_BENCH)
  find_package(benchmark REQUIRED)
endif()
# The window, its GL context and device input come from SDL2. GL entry points are fetched
# at run time through SDL (the same code then serves desktop GL and GLES), so only the
# GL headers of libgl-dev are needed at build time. stb's image reader and writer are
# compiled into Debian's libstb.
find_package(SDL2 REQUIRED)
find_path(ROADCHASE_GL_HEADERS GL/glcorearb.h REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# Physics: Bullet 3 (libbullet-dev), single precision as Debian builds it.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# Sound: SDL2_mixer opens the output device and decodes WAV and Ogg Vorbis files.
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
# Text: SDL2_ttf (FreeType) measures and rasterises the glyphs of UI labels.
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
# Models: tinygltf (libtinygltf-dev) reads glTF; its code is compiled into the engine
# (engine/render/TinyGltf.cpp) so sanitizer and fuzz builds cover it.
find_path(ROADCHASE_TINYGLTF_HEADERS tiny_gltf.h REQUIRED)
