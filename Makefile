# The two commands of the README, and a few for development.
#   make run    builds and opens the sample document
#   make test   installs what is missing, checks the sources' layout
#               (clang-format) and the JavaScript and shell (ESLint,
#               shellcheck), builds, runs every test (also under
#               AddressSanitizer and UndefinedBehaviorSanitizer), builds
#               the optimised whole-program Release and runs its end-to-end
#               tests, runs each fuzz target for FUZZ_SECONDS, then the web
#               page's tests in headless Chromium
BUILD ?= build
ASAN_BUILD ?= build-asan
RELEASE_BUILD ?= build-release
WEB_BUILD ?= build-web
DOS_BUILD ?= build-dos
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
# Warnings are errors in the project's own builds (a plain configure lets
# them pass); WERROR=OFF looks past them.
WERROR ?= ON
WERROR_OPTION = -DTAV_WERROR=$(WERROR)

.PHONY: deps build check sanitize release fuzz format-check lint test run bench bench-web clean web web-test dos dos-test dos-run bench-dos

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR_OPTION)
	cmake --build $(BUILD) -j $(JOBS)

check: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTAV_SANITIZE=ON -DTAV_BENCH=OFF \
	    $(WERROR_OPTION)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Release with link-time optimisation: GCC's strongest inlining finds warnings
# (and faults) that the other builds do not; every target is built and the
# programs' end-to-end tests through the script host run.
release: deps
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON \
	    $(WERROR_OPTION)
	cmake --build $(RELEASE_BUILD) -j $(JOBS)
	ctest --test-dir $(RELEASE_BUILD) --output-on-failure -j $(JOBS) -R '^e2e/' -E '^e2e/hosts/(window|terminal)/'

fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) WERROR_OPTION="$(WERROR_OPTION)" fuzz/run-all.sh

format-check: deps
	tools/format-check.sh

# ESLint and shellcheck, each first shown a broken rule (tools/lint.sh).
lint: deps
	tools/lint.sh

test: format-check lint check dos-test sanitize release fuzz web-test

run: build
	tools/run-sample.sh $(BUILD)

# Benchmarks in both builds, the instruction budgets under callgrind, and the
# comparisons with libskk (conversion speed, then writing the corpora of
# bench/corpus/, last: it fails when a goal is missed) and nano (about 80 s).
bench: build
	cmake --build $(BUILD) -j $(JOBS) --target tav_bench tav_bench_disk tav_skk_compare tav_corpus_compare tav_first_frame tav_key_floor
	$(BUILD)/bench/tav_bench
	$(BUILD)/bench/tav_bench_disk
	bench/callgrind-budgets.sh $(BUILD)
	$(BUILD)/bench/tav_skk_compare
	bench/term-compare.sh $(BUILD)
	$(BUILD)/bench/tav_corpus_compare

# The web page in $(WEB_BUILD)/site (WebAssembly, through Debian's
# emscripten); the data files come from the native build's tools.
web: build
	emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DTAV_NATIVE_BUILD=$(abspath $(BUILD)) \
	    $(WERROR_OPTION)
	cmake --build $(WEB_BUILD) -j $(JOBS)

# The page's tests in headless Chromium, against the native script host.
web-test: web
	TAV_NATIVE_BUILD=$(abspath $(BUILD)) TAV_SITE=$(abspath $(WEB_BUILD))/site tests/web/run.sh

# The web page's load and key times in headless Chromium, and its size.
bench-web: web
	tests/web/install.sh
	TAV_NATIVE_BUILD=$(abspath $(BUILD)) TAV_SITE=$(abspath $(WEB_BUILD))/site node bench/web/page_bench.mjs

# The MS-DOS programs and their drive in $(DOS_BUILD)/drive (i386 real
# mode, through Debian's GCC); the data files come from the native build.
dos: build
	cmake -S . -B $(DOS_BUILD) -DTAV_DOS=ON -DTAV_NATIVE_BUILD=$(abspath $(BUILD)) \
	    -DCMAKE_BUILD_TYPE=MinSizeRel $(WERROR_OPTION)
	cmake --build $(DOS_BUILD) -j $(JOBS)

# The DOS programs in DOSBox under Xvfb, compared with the script host.
dos-test: dos
	TAV_DOS_DRIVE=$(abspath $(DOS_BUILD))/drive ctest --test-dir $(BUILD) --output-on-failure \
	    -R '^e2e/dos/'

# The DOS program's key times in DOSBox at 3000 and 1000 cycles a
# millisecond (bench/dosbox_speed.cpp), about two minutes.
bench-dos: dos
	cmake --build $(BUILD) -j $(JOBS) --target tav_dosbox_speed
	$(BUILD)/bench/tav_dosbox_speed $(DOS_BUILD)/drive 3000
	$(BUILD)/bench/tav_dosbox_speed $(DOS_BUILD)/drive 1000

# The guide opened by TAV.EXE in DOSBox, in a window.
dos-run: dos
	tools/dosbox-run.sh $(DOS_BUILD)/drive

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(RELEASE_BUILD) $(WEB_BUILD) $(DOS_BUILD)
