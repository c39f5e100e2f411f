# Two commands for a newcomer: `make play` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)

.PHONY: deps build play test test-release test-asan test-service-smoke fuzz fuzz-long fuzz-play test-web web web-serve bench package clean

deps:
	bash scripts/deps.sh

build: deps
	cmake --preset release >/dev/null
	cmake --build build/release -j$(JOBS)

# Playing builds only the game (no GoogleTest, no Google Benchmark), with the icons and manual page the
# install needs, so `cmake --install build/play` works right after.
play: deps
	cmake --preset play >/dev/null
	cmake --build build/play -j$(JOBS) --target vorlix vorlix_install_data
	./build/play/vorlix $(ARGS)

test-release: deps
	cmake --preset release >/dev/null
	cmake --build build/release -j$(JOBS)
	cd build/release && ctest --output-on-failure -j$(JOBS) -LE 'fuzz|manual'

test-asan: deps
	cmake --preset asan >/dev/null
	cmake --build build/asan -j$(JOBS)
	# Leak checks are on by default; the gpu test executable turns them off itself for Mesa's driver.
	cd build/asan && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS) -LE 'fuzz|manual'

# The load and fault run on PostgreSQL, Redis, nginx and two servers (about two minutes; also part of
# the release tests).
test-service-smoke: build
	cd build/release && ctest --output-on-failure -R service.load_and_faults_smoke

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build build/fuzz -j$(JOBS)
	cd build/fuzz && ctest --output-on-failure -L fuzz -j$(JOBS)

# Every fuzz target for 10 minutes, all at once; findings land in build/fuzz-long/tests/fuzz/.
fuzz-long: deps
	cmake --preset fuzz -B build/fuzz-long -DVORLIX_FUZZ_SECONDS=600 >/dev/null
	cmake --build build/fuzz-long -j$(JOBS)
	cd build/fuzz-long && ctest --output-on-failure -L fuzz -j5

# Replays played through the whole game under ASan/UBSan: the seeds and MUTANTS blind mutants of each
# (make test plays 6); a crash leaves its input in build/asan/tests/fuzz/ReplayPlay-last-mutant.
MUTANTS ?= 2000
SEED ?= 1
fuzz-play: deps
	cmake --preset asan >/dev/null
	cmake --build build/asan -j$(JOBS) --target ReplayPlay_replay
	build/asan/tests/fuzz/ReplayPlay_replay -mutants=$(MUTANTS) -seed=$(SEED) \
		-artifact=build/asan/tests/fuzz/ReplayPlay-last-mutant tests/fuzz/corpus/replay

# The browser build in build/web: Emscripten, and the libraries it needs built once per machine into
# ~/.cache/vorlix/web (scripts/web-deps.sh).
web: deps
	JOBS=$(JOBS) bash scripts/web-build.sh

# Serves build/web on 127.0.0.1 and prints the address (PORT=8080 by default).
web-serve: web
	node scripts/web-serve.mjs build/web

# The page in Debian's headless Chromium (tests/web); the save check reads it with the release build.
test-web: web
	cmake --preset release >/dev/null
	cmake --build build/release -j$(JOBS) --target vorlix
	cd tests/web && { [ -d node_modules/puppeteer-core ] || PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund; }
	cd tests/web && node --test --test-reporter=spec browser.test.mjs

# Everything CI runs: release and sanitizer builds with all their tests, short fuzz runs, then the page in
# headless Chromium (its libraries come from the cache, built on the machine's first run).
test: test-release test-asan fuzz test-web

# A .deb of the release build (its dependencies come from the libraries the binary links).
package: build
	$(MAKE) -C build/release package

bench: build
	./build/release/tests/bench/vorlix_bench

clean:
	rm -rf build
