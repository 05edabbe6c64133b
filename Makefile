# Quick start: `make run` starts the program, `make test` runs every test.
# Both install any missing Debian packages, configure and build first.

BUILD ?= build
INSTALL_BUILD ?= build-install
FUZZ_BUILD ?= build-fuzz
JOBS ?= 2
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=
FUZZ_FLAGS ?= -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer
FUZZ_DIR = $(FUZZ_BUILD)/fuzz

.PHONY: all setup configure build run test bench render fuzz screenshot install clean
PREFIX ?= /usr/local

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
	$(BUILD)/bench/sinevane-window-bench
	$(BUILD)/bench/sinevane-sweep-bench

render: build
	$(BUILD)/tools/sinevane-render $(ARGS)

# Builds everything the fuzzers reach with the sanitizers and coverage
# instrumentation, writes the seed corpora and runs each fuzzer for
# FUZZ_SECONDS: the settings file, then the command line. A crash or a
# sanitizer report fails.
$(FUZZ_BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(FUZZ_BUILD) -DSINEVANE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)"

fuzz: setup $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target settings-fuzzer settings-fuzz-seeds cli-fuzzer cli-fuzz-seeds
	rm -rf $(FUZZ_DIR)/seeds $(FUZZ_DIR)/cli-seeds
	mkdir -p $(FUZZ_DIR)/seeds $(FUZZ_DIR)/corpus $(FUZZ_DIR)/cli-seeds $(FUZZ_DIR)/cli-corpus
	$(FUZZ_DIR)/settings-fuzz-seeds $(FUZZ_DIR)/seeds
	$(FUZZ_DIR)/cli-fuzz-seeds $(FUZZ_DIR)/cli-seeds
	@echo "== settings-fuzzer"
	UBSAN_OPTIONS=print_stacktrace=1 $(FUZZ_DIR)/settings-fuzzer \
	  -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(FUZZ_DIR)/ \
	  $(FUZZ_DIR)/corpus $(FUZZ_DIR)/seeds
	@echo "== cli-fuzzer"
	UBSAN_OPTIONS=print_stacktrace=1 $(FUZZ_DIR)/cli-fuzzer -dict=fuzz/cli.dict -max_len=512 \
	  -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/cli- \
	  $(FUZZ_DIR)/cli-corpus $(FUZZ_DIR)/cli-seeds

screenshot: build
	./scripts/screenshot.sh $(BUILD)

# Installs the program alone: no system packages (`make setup` adds those)
# and no tests or benchmarks, in a build folder of its own. DESTDIR stages
# the files for a package.
install:
	cmake -S . -B $(INSTALL_BUILD) -DBUILD_TESTING=OFF
	cmake --build $(INSTALL_BUILD) -j$(JOBS)
	DESTDIR=$(DESTDIR) cmake --install $(INSTALL_BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(INSTALL_BUILD) $(FUZZ_BUILD)
