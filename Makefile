# Quick start: `make run` starts the program, `make test` runs every test.
# Both install any missing Debian packages, configure and build first.

BUILD ?= build
INSTALL_BUILD ?= build-install
SANITIZE_BUILD ?= build-sanitize
RELEASE_BUILD ?= build-release
FUZZ_BUILD ?= build-fuzz
WEB_BUILD ?= build-web
ARM_BUILD ?= build-arm64
WEB_PORT ?= 8800
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=
SANITIZERS = -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer
FUZZ_FLAGS ?= $(SANITIZERS) -fsanitize=fuzzer-no-link
FUZZ_DIR = $(FUZZ_BUILD)/fuzz
FUZZ_RUNS = $(FUZZ_BUILD)/runs

.PHONY: all setup configure build run test test-release test-sanitize bench render fuzz fuzz-build screenshot install deb package-check clean \
  setup-web setup-web-test web web-page test-web bench-web setup-arm64 test-arm64
PREFIX ?= /usr/local
DEB_BUILD ?= build-deb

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

# Every test again in a Release build: optimised harder, without debug
# information or assertions, as a distribution may build it. The benchmarks,
# which no test runs, are left out.
test-release:
	@$(MAKE) --no-print-directory test BUILD=$(RELEASE_BUILD) \
	  CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Release -DSINEVANE_BENCHMARKS=OFF $(CMAKE_FLAGS)"

# Every test again, built by clang with warnings as errors and with the address
# and undefined-behaviour sanitizers; any report fails the test it comes from.
# Leaks inside system libraries are suppressed by name in the file below.
$(SANITIZE_BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DSINEVANE_BENCHMARKS=OFF \
	  -DCMAKE_CXX_FLAGS="$(SANITIZERS) -Werror" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZERS)"

test-sanitize: setup $(SANITIZE_BUILD)/CMakeCache.txt
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1 \
	  UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/leaks.supp:print_suppressions=0 \
	  ctest --output-on-failure -j$(JOBS)

run: build
	@./scripts/run.sh $(BUILD)

bench: build
	$(BUILD)/bench/sinevane-bench
	$(BUILD)/bench/sinevane-window-bench
	QT_SCALE_FACTOR=2 $(BUILD)/bench/sinevane-window-bench --benchmark_filter='^Drag/'
	$(BUILD)/bench/sinevane-sweep-bench
	$(BUILD)/bench/sinevane-export-bench
	$(BUILD)/bench/sinevane-page-bench

render: build
	$(BUILD)/tools/sinevane-render $(ARGS)

# Builds everything the fuzzers reach with the sanitizers and coverage
# instrumentation, then runs each fuzzer in turn for FUZZ_SECONDS, from its
# seeds and the corpus of earlier runs; a crash or a sanitizer report fails.
$(FUZZ_BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(FUZZ_BUILD) -DSINEVANE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)"

# $(call fuzzer,name,seed writer or nothing,libFuzzer options): one line per fuzzer.
FUZZERS :=
FUZZ_TARGETS :=
define fuzzer
FUZZERS += $(1)
FUZZ_TARGETS += $(1) $(2)
.PHONY: fuzz-$(1) fuzz-run-$(1)
fuzz-$(1): fuzz-build
	@$$(MAKE) --no-print-directory fuzz-run-$(1)
fuzz-run-$(1):
	@echo "=== $(1): $$(FUZZ_SECONDS) s ==="
	@rm -rf $$(FUZZ_RUNS)/$(1)/seeds && mkdir -p $$(FUZZ_RUNS)/$(1)/seeds $$(FUZZ_RUNS)/$(1)/corpus
	$(if $(2),$$(FUZZ_DIR)/$(2) $$(FUZZ_RUNS)/$(1)/seeds)
	UBSAN_OPTIONS=print_stacktrace=1 $$(FUZZ_DIR)/$(1) $(3) -max_total_time=$$(FUZZ_SECONDS) \
	  -print_final_stats=1 -artifact_prefix=$$(FUZZ_RUNS)/$(1)/ $$(FUZZ_RUNS)/$(1)/corpus $$(FUZZ_RUNS)/$(1)/seeds
endef

$(eval $(call fuzzer,settings-fuzzer,settings-fuzz-seeds,-max_len=4096))
$(eval $(call fuzzer,render-fuzzer,settings-fuzz-seeds,-max_len=64))
$(eval $(call fuzzer,cli-fuzzer,cli-fuzz-seeds,-dict=fuzz/cli.dict -max_len=512))
$(eval $(call fuzzer,image-fuzzer,,-max_len=5000))
$(eval $(call fuzzer,link-fuzzer,link-fuzz-seeds,-dict=fuzz/link.dict -max_len=256))
$(eval $(call fuzzer,picture-fuzzer,picture-fuzz-seeds,-max_len=4096))

# Configures again first: building named targets does not pick up new ones.
fuzz-build: setup $(FUZZ_BUILD)/CMakeCache.txt
	cmake -S . -B $(FUZZ_BUILD) >/dev/null
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target $(sort $(FUZZ_TARGETS))

# One after the other, so that each has the machine to itself.
fuzz: fuzz-build
	@set -e; for f in $(FUZZERS); do $(MAKE) --no-print-directory fuzz-run-$$f; done

screenshot: build
	./scripts/screenshot.sh $(BUILD)

# Installs the program and the page for the browser beside its help page:
# no system packages (`make setup setup-web` adds those) and no tests or
# benchmarks, in a build folder of its own. The binaries are installed
# stripped; those in the build folder keep their debug information. DESTDIR
# stages the files for a package.
install: web-page
	cmake -S . -B $(INSTALL_BUILD) -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
	  -DSINEVANE_WEB_PAGE=$(WEB_PAGE) $(CMAKE_FLAGS)
	cmake --build $(INSTALL_BUILD) -j$(JOBS)
	DESTDIR=$(DESTDIR) cmake --install $(INSTALL_BUILD) --strip

# The Debian package sinevane_VERSION-REVISION_ARCH.deb in $(DEB_BUILD)/: the
# install tree under /usr, built with Debian's compiler and linker flags and
# all of its hardening.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
# The page for the browser goes in too, as the help page links to it.
deb: setup setup-web
	@$(MAKE) --no-print-directory web-page
	cmake -S . -B $(DEB_BUILD) -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr -DSINEVANE_DEBIAN_PACKAGE=ON \
	  -DSINEVANE_WEB_PAGE=$(WEB_PAGE) \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" $(CMAKE_FLAGS)
	cmake --build $(DEB_BUILD) -j$(JOBS)
	cd $(DEB_BUILD) && cpack --config CPackConfig.cmake
	@ls $(DEB_BUILD)/sinevane_*.deb

# Builds the package, installs it into a fresh Debian system, runs it there
# as a user would and removes it again (scripts/package_check.sh).
package-check: deb
	./scripts/package_check.sh $(DEB_BUILD)

# The page for the browser: the renderer and the core built with Emscripten
# into one HTML file, $(WEB_PAGE). Debian's Emscripten finds the parser its
# JavaScript optimiser needs only through NODE_PATH where node is not Debian's.
# The browser tests use Debian's Python, which has Selenium.
WEB_PAGE = $(CURDIR)/$(WEB_BUILD)/web/sinevane.html
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs
DEBIAN_PYTHON = /usr/bin/python3

WEB_PACKAGES = emscripten node-acorn patch
# Debian's npm, where no other node came with its own.
NEED_NPM = command -v npm >/dev/null || ./scripts/setup.sh npm
# The muxers of the page's video export, from the npm registry at the
# versions web/package-lock.json pins; the build then needs no network.
WEB_NPM = npm ci --prefix web --no-audit --no-fund --silent
setup-web:
	@./scripts/setup.sh $(WEB_PACKAGES)
	@$(NEED_NPM)
	@$(WEB_NPM)

# The accessibility checker comes from the npm registry, at a version of its own.
AXE_VERSION = 4.14.1
AXE = $(CURDIR)/$(WEB_BUILD)/node/node_modules/axe-core/axe.min.js
# The driver finds the browser at "localhost": libnss-myhostname names it on a
# bare system that has no /etc/hosts.
setup-web-test:
	@./scripts/setup.sh $(WEB_PACKAGES) chromium chromium-driver python3-selenium libnss-myhostname
	@$(NEED_NPM)
	@$(WEB_NPM)
	@grep -qs '"version": "$(AXE_VERSION)"' $(WEB_BUILD)/node/node_modules/axe-core/package.json || \
	  npm install --no-audit --no-fund --no-save --prefix $(WEB_BUILD)/node axe-core@$(AXE_VERSION)

$(WEB_BUILD)/CMakeCache.txt:
	@command -v emcmake >/dev/null || { echo "The page for the browser is built with Emscripten: 'make setup-web' installs it." >&2; exit 1; }
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release

web-page: $(WEB_BUILD)/CMakeCache.txt
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j$(JOBS)

# Builds the page and serves it on this machine until Ctrl+C.
web: setup-web
	@$(MAKE) --no-print-directory web-page
	@$(DEBIAN_PYTHON) web/serve.py $(WEB_PAGE) $(WEB_PORT)

# The renderer's suite on the browser's engine, then the page in headless
# Chromium, driven through WebDriver as a user would, against the command-line
# renderer's pictures and files, and installed beside the help page; then
# the command line's videos played by Chromium to their end.
test-web: setup-web-test
	@$(MAKE) --no-print-directory web-page
	cd $(WEB_BUILD) && $(EMSCRIPTEN_ENV) ctest --output-on-failure -j$(JOBS)
	cmake -S . -B $(BUILD) -DSINEVANE_WEB_PAGE=$(WEB_PAGE) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)
	$(DEBIAN_PYTHON) tests/web/browser_test.py --page $(WEB_PAGE) --build $(CURDIR)/$(BUILD) --axe $(AXE)
	$(DEBIAN_PYTHON) tests/web/video_playback_test.py --build $(CURDIR)/$(BUILD)

# The time per figure on the page and natively, in the same run.
bench-web: setup-web-test
	@$(MAKE) --no-print-directory web-page
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j$(JOBS) --target sinevane-bench
	$(DEBIAN_PYTHON) tests/web/measure_speed.py --page $(WEB_PAGE) --bench $(BUILD)/bench/sinevane-bench

# The renderer's and the export layer's suites built for 64-bit ARM by Debian's
# cross compiler against its arm64 libraries, and run under qemu-user: the
# kernels of the ARM instruction sets against the plain loop, and every
# picture as on this machine. Only the libraries free of Qt are built. The file
# layer's full-disk and killed-run cases write thousands of frames, minutes
# under the emulator, and test nothing of the processor: they run natively.
ARM_PACKAGES = g++-aarch64-linux-gnu qemu-user libhwy-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 \
  libspng-dev:arm64 libwebp-dev:arm64 libgif-dev:arm64 zlib1g-dev:arm64 libfmt-dev:arm64
AS_ROOT = $(if $(filter 0,$(shell id -u)),,sudo)
setup-arm64:
	@dpkg --print-foreign-architectures | grep -qx arm64 || $(AS_ROOT) dpkg --add-architecture arm64
	@./scripts/setup.sh $(ARM_PACKAGES)

$(ARM_BUILD)/CMakeCache.txt: | setup-arm64
	cmake -S . -B $(ARM_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DSINEVANE_WITH_QT=OFF \
	  -DCMAKE_BUILD_TYPE=Release

# Debian's qemu-user 7.2 hangs in a program's first thread start: the tests
# of pictures drawn in bands on several threads stay native.
ARM_EXCLUDED = ^(FullDisk|KilledRun)\.|^Figures/BandsTest\.|^TracerStop\.EveryBandStops$$|^Views/TurnedViewTest\.|^TurnedScaledTest\.(BandsAndTurnsBackAgree|ViewAfterViewDrawsEachAsANewRendererDoes)$$|^CurveColoursTest\.ThreadsAndScalesDrawTheSameBands$$
test-arm64: setup-arm64 $(ARM_BUILD)/CMakeCache.txt
	cmake --build $(ARM_BUILD) -j$(JOBS)
	cd $(ARM_BUILD) && ctest --output-on-failure -j$(JOBS) -E '$(ARM_EXCLUDED)'

clean:
	rm -rf $(BUILD) $(RELEASE_BUILD) $(SANITIZE_BUILD) $(INSTALL_BUILD) $(FUZZ_BUILD) $(DEB_BUILD) $(WEB_BUILD) $(ARM_BUILD)
