# The two commands of the README: `make run` and `make test`. Both install
# what is missing, build, then start the program or run every test.
#
# `make run` builds in RUN_BUILD: the program, its help and the grid tool,
# without the tests and with warnings left as warnings, so that a compiler
# newer than ours cannot keep anyone from running the program; it needs only
# what building and running need (`install-deps.sh run`). `make install` and
# `make package` take what they ship from there too. `make test` builds BUILD
# and ASAN_BUILD, both with every test and warnings as errors, with the test
# stack (`install-deps.sh test`); a test run never builds RUN_BUILD.
BUILD ?= build
RUN_BUILD ?= $(BUILD)/run
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The suite once more under AddressSanitizer and UndefinedBehaviorSanitizer:
# only what the tests need, no benchmarks.
ASAN_BUILD ?= $(BUILD)/asan
# The libFuzzer targets, built with clang++ by `make fuzz`.
FUZZ_BUILD ?= $(BUILD)/fuzz
FUZZ_SECONDS ?= 60
# The benchmarks' scripts run with the tests' interpreter, the one the
# build found with the distribution's Python modules (read when used).
PYTHON ?= $(shell sed -n 's/^Python3_EXECUTABLE:[A-Z]*=//p' $(BUILD)/CMakeCache.txt)
# Where `make install` puts the program, and the staging folder a packager
# may put in front of it (the files then name PREFIX as their place).
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps deps-run configure configure-run build build-program build-run run test bench clean configure-asan build-asan \
	configure-tests build-tests fuzz install uninstall package

all: build

deps:
	@bash scripts/install-deps.sh test

deps-run:
	@bash scripts/install-deps.sh run

# A build folder is configured once, with Ninja where it is installed (a
# build with nothing to do then takes hundredths of a second); after that
# the build itself configures again when a CMake file changed.
CONFIGURE = configure_once() { \
	  test -f "$$1/CMakeCache.txt" && return 0; \
	  dir=$$1; shift; \
	  if command -v ninja >/dev/null 2>&1; then set -- -G Ninja "$$@"; fi; \
	  cmake -S . -B "$$dir" "$$@" >/dev/null; \
	}; configure_once

BUILD_CONFIG = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALY_WERROR=ON
configure: deps
	@$(CONFIGURE) $(BUILD) $(BUILD_CONFIG)

build: configure
	@MAKEFLAGS= cmake --build $(BUILD) -j $(JOBS)

configure-run: deps-run
	@$(CONFIGURE) $(RUN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALY_WERROR=OFF -DBUILD_TESTING=OFF \
	  -DTESSALY_BENCHMARKS=OFF

# What running needs: the program with its help, and the grid tool.
build-program: configure-run
	@MAKEFLAGS= cmake --build $(RUN_BUILD) -j $(JOBS) --target tessaly tessaly-grid

run: build-program
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(RUN_BUILD)/bin/tessaly; \
	else \
	  echo "No display to open the Tessaly window on (DISPLAY and WAYLAND_DISPLAY are unset)."; \
	  echo "Here is the default payment grid instead:"; \
	  $(RUN_BUILD)/bin/tessaly-grid; \
	fi

ASAN_CONFIG = $(BUILD_CONFIG) -DTESSALY_SANITIZE=ON -DTESSALY_BENCHMARKS=OFF
configure-asan: deps
	@$(CONFIGURE) $(ASAN_BUILD) $(ASAN_CONFIG)

build-asan: configure-asan
	@MAKEFLAGS= cmake --build $(ASAN_BUILD) -j $(JOBS)

# The two trees of `make test`, configured and built at the same time (each
# build with JOBS processes: one's tail of links and slow files fills the
# other's idle processors); a failure in either stops here.
configure-tests: deps
	@$(CONFIGURE) $(BUILD) $(BUILD_CONFIG) & first=$$!; \
	  $(CONFIGURE) $(ASAN_BUILD) $(ASAN_CONFIG); second=$$?; \
	  wait $$first && test $$second -eq 0

build-tests: configure-tests
	@bash scripts/build-trees.sh $(JOBS) $(BUILD) $(ASAN_BUILD)

# Both builds first, so a compile error stops before any test runs; then
# the two suites side by side, TEST_JOBS processors each (their cases mostly
# wait, see scripts/run-suites.sh), ASAN_BUILD's the suite under
# AddressSanitizer and UndefinedBehaviorSanitizer.
TEST_JOBS ?= $(JOBS)
test: build-tests
	@echo "== the suites in $(BUILD) and $(ASAN_BUILD), side by side"
	@bash scripts/run-suites.sh $(TEST_JOBS) $(BUILD) $(ASAN_BUILD)

# Each target searches for FUZZ_SECONDS from the committed inputs; what it
# finds new lands in $(FUZZ_BUILD)/corpus/<target>/, an input that fails in
# $(FUZZ_BUILD)/findings/.
fuzz: deps
	@CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALY_FUZZ=ON \
	  -DTESSALY_BENCHMARKS=OFF >/dev/null
	@MAKEFLAGS= cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@bash tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	@$(BUILD)/bench/tessaly-bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
	@$(BUILD)/bench/tessaly-bench-print --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
	@$(BUILD)/bench/tessaly-bench-schedule --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
	@bash bench/startup.sh $(BUILD)
	@$(PYTHON) bench/desktop_bench.py memory $(BUILD)
	@$(PYTHON) bench/desktop_bench.py interactions $(BUILD)
	@$(PYTHON) bench/startup_wayland.py $(BUILD)/bin/tessaly
	@$(PYTHON) bench/rate_accuracy.py $(BUILD)/bench/tessaly-rate-accuracy

# The whole of RUN_BUILD: the program, the tool, the help, icons and man pages.
build-run: configure-run
	@MAKEFLAGS= cmake --build $(RUN_BUILD) -j $(JOBS)

# The build's install_manifest.txt lists what the last install wrote; uninstall
# removes exactly that, under the same DESTDIR.
install: build-run
	@DESTDIR="$(DESTDIR)" cmake --install $(RUN_BUILD) --prefix "$(PREFIX)"

uninstall:
	@DESTDIR="$(DESTDIR)" cmake -DMANIFEST=$(RUN_BUILD)/install_manifest.txt -P packaging/uninstall.cmake

# The Debian package, in $(RUN_BUILD): tessaly_<version>_<arch>.deb. CPack
# finds its library dependencies with dpkg-shlibdeps, from the test stack.
package: deps build-run
	@cd $(RUN_BUILD) && cpack -G DEB

clean:
	@rm -rf $(BUILD)
