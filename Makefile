# The two commands of the README, and a few for development.
#   make run    builds and opens the sample document
#   make test   installs what is missing, checks the sources' layout
#               (clang-format), builds, runs every test (also under
#               AddressSanitizer and UndefinedBehaviorSanitizer), runs each
#               fuzz target for FUZZ_SECONDS, then the web page's tests in
#               headless Chromium
BUILD ?= build
ASAN_BUILD ?= build-asan
WEB_BUILD ?= build-web
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
# Warnings are errors (the build's default); WERROR=OFF looks past them.
WERROR_OPTION = $(if $(WERROR),-DTAV_WERROR=$(WERROR))

.PHONY: deps build check sanitize fuzz format-check test run bench bench-web clean web web-test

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

fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) WERROR_OPTION="$(WERROR_OPTION)" fuzz/run-all.sh

format-check: deps
	tools/format-check.sh

test: format-check check sanitize fuzz web-test

run: build
	tools/run-sample.sh $(BUILD)

# Benchmarks in both builds, the instruction budgets under callgrind, and the
# comparisons with libskk and nano (about 75 s).
bench: build
	cmake --build $(BUILD) -j $(JOBS) --target tav_bench tav_bench_disk tav_skk_compare tav_first_frame tav_key_floor
	$(BUILD)/bench/tav_bench
	$(BUILD)/bench/tav_bench_disk
	bench/callgrind-budgets.sh $(BUILD)
	$(BUILD)/bench/tav_skk_compare
	bench/term-compare.sh $(BUILD)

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

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD)
