find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(alsa REQUIRED IMPORTED_TARGET alsa)
pkg_check_modules(duktape REQUIRED IMPORTED_TARGET duktape)
pkg_check_modules(expat REQUIRED IMPORTED_TARGET expat)
pkg_check_modules(speexdsp REQUIRED IMPORTED_TARGET speexdsp)
pkg_check_modules(uriparser REQUIRED IMPORTED_TARGET liburiparser)

# libgsm ships no pkg-config file.
find_library(GSM_LIBRARY gsm REQUIRED)
