# The two set-up commands: `make run` builds the program and starts the
# dialogue on this terminal; `make test` builds and runs every test. Each
# command builds only what it runs, and first installs the Debian packages
# it needs that are missing (tools/packages.txt, tools/need-packages;
# HLADINY_NO_INSTALL=1 only names them). docs/BUILDING.md.
# One configuration a build directory, so that no command runs what another
# left: the program alone in $(BUILD), the tests in $(TEST_BUILD), the
# whole-range test in $(WHOLE_RANGE_BUILD).
BUILD ?= build
TEST_BUILD ?= build-test
WHOLE_RANGE_BUILD ?= build-whole-range
JOBS ?= $(shell nproc)

# `make` alone builds what `make run` builds.
.DEFAULT_GOAL := all

# The other Debian architectures, cross-built and run under qemu-user
# (`make test-arch ARCH=...`, `make test-whole-range ARCH=...`).
ARCHES := i386 armhf arm64 s390x
ARCH ?=
ifneq ($(ARCH),)
  ifeq ($(filter $(ARCH),$(ARCHES)),)
    $(error ARCH must be one of $(ARCHES))
  endif
endif

COMMANDS := run test test-whole-range package package-clean windows windows-test bench test-sanitizers test-threads fuzz test-arch
.PHONY: all $(COMMANDS) clean

# The commands' arguments, checked as the Makefile is read.
ifneq ($(filter test-arch,$(MAKECMDGOALS)),)
  ifeq ($(ARCH),)
    $(error make test-arch needs ARCH, one of $(ARCHES))
  endif
endif
ifneq ($(ARCH),)
  ifneq ($(filter-out test-arch test-whole-range clean,$(or $(MAKECMDGOALS),all)),)
    $(error ARCH goes with test-arch and test-whole-range only (the package and the other commands are this machine's))
  endif
endif
GOALS := $(filter $(COMMANDS),$(patsubst all,run,$(or $(MAKECMDGOALS),all)))
NEEDED_BY := $(if $(ARCH),$(patsubst test-arch,test-arch-$(ARCH),$(patsubst test-whole-range,test-whole-range-$(ARCH),$(GOALS))),$(GOALS))

# The packages of the commands asked for, installed by the first recipe that
# runs, before anything is built (`make` alone builds what `make run` builds;
# a command for another architecture is listed as COMMAND-ARCH); so `make -n`
# installs and changes nothing. Where they cannot be installed, make stops
# there with the one line that says how (status 2).
.PHONY: packages
packages:
	@bash tools/need-packages $(NEEDED_BY)
$(COMMANDS) all: packages

# Release builds: the program alone, the tests, the whole-range test.
CONFIGURE = cmake -DCMAKE_BUILD_TYPE=Release -DHLADINY_WERROR=ON -S .

all:
	$(CONFIGURE) -B $(BUILD) -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS) --target hladiny

run: all
	./$(BUILD)/hladiny

test:
	$(CONFIGURE) -B $(TEST_BUILD) -DBUILD_TESTING=ON -DHLADINY_WHOLE_RANGE_TEST=OFF
	cmake --build $(TEST_BUILD) -j $(JOBS)
	ctest --test-dir $(TEST_BUILD) --output-on-failure --no-tests=error -j $(JOBS)

# The whole range hashed: in-process on this machine; with ARCH, the
# cross-built program under qemu-user on one lane and on two, its output
# hashed by xxhsum.
ifeq ($(ARCH),)
test-whole-range:
	$(CONFIGURE) -B $(WHOLE_RANGE_BUILD) -DBUILD_TESTING=ON -DHLADINY_WHOLE_RANGE_TEST=ON
	cmake --build $(WHOLE_RANGE_BUILD) -j $(JOBS) --target whole_range_test hladiny
	ctest --test-dir $(WHOLE_RANGE_BUILD) --output-on-failure --no-tests=error -L whole-range
else
test-whole-range:
	$(CROSS) -DBUILD_TESTING=OFF
	cmake --build build-$(ARCH) -j $(JOBS) --target hladiny
	bash tests/whole_range_hash.sh build-$(ARCH)/emulator.sh build-$(ARCH)/hladiny
endif

# Another Debian architecture: the program and the tests cross-built with
# Debian's cross compiler, the tests run under qemu-user.
CROSS = cmake -S . -B build-$(ARCH) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/debian-cross.cmake -DHLADINY_ARCH=$(ARCH) \
	  -DHLADINY_WHOLE_RANGE_TEST=OFF -DHLADINY_WERROR=ON

test-arch:
	$(CROSS) -DBUILD_TESTING=ON
	cmake --build build-$(ARCH) -j $(JOBS)
	ctest --test-dir build-$(ARCH) --output-on-failure --no-tests=error -j $(JOBS)

# The Debian packages, made the one way Debian makes them: dpkg-buildpackage
# over debian/ in a copy of the files git knows (tools/build-debian-package),
# into build-deb/: the source package (.dsc and tarball) and the binary
# package (.deb), the test suite run during the build. lintian checks them,
# pedantic included; the packaged program is held to the built one; and
# the binary package built again from the same sources in another folder
# must be the same bytes (the times inside come from debian/changelog).
# Then, when the Windows build is there, a zip of the .exe, checked the
# same way.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null || date +%s)
package: export SOURCE_DATE_EPOCH := $(SOURCE_DATE_EPOCH)
package:
	bash tools/build-debian-package build-deb
	lintian --pedantic -I --fail-on error,warning,info,pedantic build-deb/hladiny_*.changes
	$(CONFIGURE) -B $(BUILD) -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS) --target hladiny
	bash tests/package_same_bytes.sh build-deb/hladiny_*_$$(dpkg --print-architecture).deb $(BUILD)/hladiny
	bash tools/build-debian-package build-deb-again -b -Pnocheck
	bash tests/package_rebuilds.sh build-deb build-deb-again
	if [ -f build-windows/hladiny.exe ]; then \
	  cmake --build build-windows -j $(JOBS) && (cd build-windows && cpack -G ZIP) && \
	  bash tests/cpack_rebuilds.sh build-windows/hladiny-*-windows-x86_64.zip build-windows-again ZIP \
	    -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	    -DHLADINY_WHOLE_RANGE_TEST=OFF -DHLADINY_WERROR=ON -DBUILD_TESTING=OFF; \
	fi

# The source package of `make package` built again as Debian's build
# daemons build it: in a clean chroot of Debian's packages with exactly its
# Build-Depends and no network (tools/build-in-chroot), twice, to the same
# bytes; then the packaged program's own tests (debian/tests) run by
# autopkgtest against the package installed on this system (the null
# runner), which it removes again.
package-clean: export SOURCE_DATE_EPOCH := $(SOURCE_DATE_EPOCH)
package-clean:
	bash tools/build-debian-package build-clean-source -S -d
	bash tools/build-in-chroot build-clean build-clean-source/hladiny_*.dsc
	bash tools/build-in-chroot build-clean-again build-clean-source/hladiny_*.dsc
	bash tests/package_rebuilds.sh build-clean build-clean-again
	autopkgtest build-clean/hladiny_*_$$(dpkg --print-architecture).deb build-clean-source/hladiny_*.dsc -- null
	dpkg -r hladiny >/dev/null

bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DHLADINY_BENCH=ON -DBUILD_TESTING=OFF -DHLADINY_WERROR=ON
	cmake --build build-bench -j $(JOBS)
	./build-bench/bench/hladiny_bench
	./build-bench/bench/hladiny_terminal_bench

# Every test but the whole range under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the debug checks.
test-sanitizers:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHLADINY_SANITIZE=ON \
	  -DHLADINY_WHOLE_RANGE_TEST=OFF -DHLADINY_WERROR=ON
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure --no-tests=error -j $(JOBS) -LE whole-range

# Every test program that starts threads (label `threads`: fast_scan_test,
# posix_threads_test, and binary_test, whose program runs its lanes) under
# ThreadSanitizer, but for their cases on one lane (FastOneThread), which
# start none and take minutes there; the programs that ran are named first.
THREAD_PROGRAMS := fast_scan_test posix_threads_test binary_test
test-threads:
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHLADINY_SANITIZE_THREAD=ON \
	  -DHLADINY_WHOLE_RANGE_TEST=OFF -DHLADINY_WERROR=ON
	cmake --build build-tsan -j $(JOBS) --target $(THREAD_PROGRAMS)
	@echo "ThreadSanitizer: the tests of $(THREAD_PROGRAMS), but those on one lane"
	ctest --test-dir build-tsan --output-on-failure --no-tests=error -j $(JOBS) -L threads -E FastOneThread

# Under libFuzzer for FUZZ_SECONDS each: the number reader and the
# dialogue; then the lanes' engine, its input a schedule. The build is
# clang's, so it also checks what each lock guards (-Wthread-safety).
FUZZ_SECONDS ?= 60
fuzz:
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DBUILD_TESTING=OFF -DHLADINY_FUZZ=ON -DHLADINY_WERROR=ON
	cmake --build build-fuzz -j $(JOBS)
	mkdir -p build-fuzz/new-corpus build-fuzz/new-schedules
	./build-fuzz/fuzz/hladiny_fuzz build-fuzz/new-corpus fuzz/corpus \
	  -max_total_time=$(FUZZ_SECONDS) -max_len=512 -timeout=10 -print_final_stats=1
	./build-fuzz/fuzz/hladiny_schedule_fuzz build-fuzz/new-schedules fuzz/schedules \
	  -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=30 -print_final_stats=1

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(WHOLE_RANGE_BUILD) build-bench build-asan build-fuzz build-debug build-tsan build-windows \
	  build-deb build-deb-again build-clean-source build-clean build-clean-again \
	  $(foreach arch,$(ARCHES),build-$(arch))

# Windows: a cross build with MinGW-w64 (the .exe and its texts), and its
# tests run under Wine, then its output against the Linux program's.
WINDOWS = cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DHLADINY_WHOLE_RANGE_TEST=OFF \
	  -DHLADINY_WERROR=ON

windows:
	$(WINDOWS) -DBUILD_TESTING=OFF
	cmake --build build-windows -j $(JOBS)

# The wineserver is stopped after the tests, which leave it running a few
# seconds otherwise.
windows-test: all
	$(WINDOWS) -DBUILD_TESTING=ON
	cmake --build build-windows -j $(JOBS)
	ctest --test-dir build-windows --output-on-failure --no-tests=error -j $(JOBS); status=$$?; \
	  WINEPREFIX=$(CURDIR)/build-windows/wineprefix wineserver -k 2>/dev/null; \
	  test $$status -eq 0 && bash tests/windows_same_bytes.sh $(BUILD)/hladiny build-windows/hladiny.exe
