# Quick start: `make run` starts the program, `make test` runs every test.
# Both install any missing Debian packages, configure and build first.

BUILD ?= build
FUZZ_BUILD ?= build-fuzz
JOBS ?= 2
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=

.PHONY: all setup configure build run test bench render fuzz screenshot install clean

all: build

setup:
	@./scripts/setup.sh

$(BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: setup $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j$(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

run: build
	@./scripts/run.sh $(BUILD)

bench: build
	$(BUILD)/bench/sinevane-bench

render: build
	$(BUILD)/tools/sinevane-render $(ARGS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
