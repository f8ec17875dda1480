# The two commands of the README: `make run` and `make test`. Both install
# what is missing, build, then start the program or run every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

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

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@$(BUILD)/bench/tessaly-bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
	@$(BUILD)/bench/tessaly-bench-print --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
	@bash bench/startup.sh $(BUILD)
	@/usr/bin/python3 bench/rate_accuracy.py $(BUILD)/bench/tessaly-rate-accuracy

clean:
	@rm -rf $(BUILD)
