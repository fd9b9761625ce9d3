# Every dependency comes from a Debian 12 package; deps/debian-packages.txt lists them
# and scripts/setup.sh installs them.
find_package(nlohmann_json 3.11 REQUIRED)
find_package(fmt REQUIRED)
find_package(Threads REQUIRED)
if(ROADCHASE_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ROADCHASE_BENCH)
  find_package(benchmark REQUIRED)
endif()
