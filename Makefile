# The two commands of the README: `make run` and `make test`. Both install
# what is missing, build, then start the program or run every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The suite once more under AddressSanitizer and UndefinedBehaviorSanitizer:
# only what the tests need, no benchmarks.
ASAN_BUILD ?= $(BUILD)/asan
# The libFuzzer targets, built with clang++ by `make fuzz`.
FUZZ_BUILD ?= $(BUILD)/fuzz
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run test bench clean configure-asan build-asan fuzz

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALY_WERROR=ON >/dev/null

build: configure
	@MAKEFLAGS= cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/bin/tessaly; \
	else \
	  echo "No display to open the Tessaly window on (DISPLAY and WAYLAND_DISPLAY are unset)."; \
	  echo "Here is the default payment grid instead:"; \
	  $(BUILD)/bin/tessaly-grid; \
	fi

configure-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALY_WERROR=ON -DTESSALY_SANITIZE=ON \
	  -DTESSALY_BENCHMARKS=OFF >/dev/null

build-asan: configure-asan
	@MAKEFLAGS= cmake --build $(ASAN_BUILD) -j $(JOBS)

# Both builds first, so a compile error stops before any test runs.
test: build build-asan
	@echo "== the suite in $(BUILD)"
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@echo "== the suite under AddressSanitizer and UndefinedBehaviorSanitizer in $(ASAN_BUILD)"
	@cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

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
	@/usr/bin/python3 bench/startup_wayland.py $(BUILD)/bin/tessaly
	@/usr/bin/python3 bench/rate_accuracy.py $(BUILD)/bench/tessaly-rate-accuracy

clean:
	@rm -rf $(BUILD)
