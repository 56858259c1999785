# Cross build for another Debian architecture with Debian's cross compilers
# (g++-<triplet>), its programs run under qemu-user with the cross
# compiler's libraries (qemu-<cpu> -L /usr/<triplet>). The architecture is
# HLADINY_ARCH, by Debian's name: i386, armhf, arm64 or s390x.
set(HLADINY_ARCH "" CACHE STRING "Debian architecture of the cross build: i386, armhf, arm64, s390x")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES HLADINY_ARCH)

if(HLADINY_ARCH STREQUAL "i386")
  set(triplet i686-linux-gnu)
  set(CMAKE_SYSTEM_PROCESSOR i686)
  set(qemu qemu-i386)
elseif(HLADINY_ARCH STREQUAL "armhf")
  set(triplet arm-linux-gnueabihf)
  set(CMAKE_SYSTEM_PROCESSOR armv7l)
  set(qemu qemu-arm)
elseif(HLADINY_ARCH STREQUAL "arm64")
  set(triplet aarch64-linux-gnu)
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(qemu qemu-aarch64)
elseif(HLADINY_ARCH STREQUAL "s390x")
  set(triplet s390x-linux-gnu)
  set(CMAKE_SYSTEM_PROCESSOR s390x)
  set(qemu qemu-s390x)
else()
  message(FATAL_ERROR "HLADINY_ARCH must be one of i386, armhf, arm64, s390x (it is '${HLADINY_ARCH}').")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${triplet})
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The emulated program's libraries are the cross compiler's own, named
# first on its library path. Without that, its loader (from /usr/<triplet>)
# also reads the host's /etc/ld.so.cache, which on an amd64 host with
# Debian's libc6-i386 (which clang's runtime libraries bring) names the
# host's /lib32/libc.so.6: a libc of another glibc build than the loader.
# A process with that pair hangs in its first pthread_create, spinning at
# 100 % of a core; one that starts no thread runs normally.
set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} -L /usr/${triplet} -E LD_LIBRARY_PATH=/usr/${triplet}/lib)
