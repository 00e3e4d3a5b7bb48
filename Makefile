# zovi: `make` builds everything, `make run` builds zovi and starts it on the demo songs,
# `make test` builds everything and runs every test, `make install` installs (PREFIX).
# Each installs the Debian packages zovi needs first (as root), or names the line to run.

DEBIAN_PACKAGES := cmake g++ make pkg-config libsdl2-dev libsoxr-dev libsndfile1-dev \
                   libpng-dev libasound2-dev unifont libncurses-dev libcli11-dev \
                   nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev tmux python3-numpy \
                   xvfb x11-utils desktop-file-utils libxml2-utils shared-mime-info \
                   libarchive-dev liblhasa-dev jlha-utils zip p7zip-full tar \
                   libsystemd-dev dbus-daemon dbus-bin playerctl libebur128-dev \
                   libflac-dev
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO := demo
# make fuzz: clang builds the libFuzzer programs of tests/fuzz in build-fuzz and runs each
# harness for FUZZ_SECONDS; new inputs collect in build-fuzz/fuzz/corpus/<harness>, crashes
# in build-fuzz/fuzz/crashes/<harness>; an input that runs for over FUZZ_TIMEOUT seconds counts
# as a crash (a hang).
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
FUZZ_SECONDS ?= 60
FUZZ_TIMEOUT ?= 20
FUZZ_HARNESSES ?= mdx pdx samples devices console script archive
# make levels / make corpus: the folder of songs with their reference data.
CORPUS ?= ../shared/corpus
PREFIX ?= /usr/local

.DEFAULT_GOAL := all
.PHONY: all deps fuzz-deps configure build run test test-asan fuzz bench corpus levels install \
        format clean

all: build
	@echo "Built build/zovi, build/zovi-render and build/zovi-mkdemo. Next: make run (zovi on the"
	@echo "demo songs), build/zovi DIR (on your songs), make test, or make install PREFIX=DIR."

deps:
	@missing=""; for p in $(DEBIAN_PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    (apt-get update -qq || true) && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "zovi needs Debian packages that are not installed. Run:"; \
	    echo "  sudo apt-get install$$missing"; exit 1; \
	  fi; \
	fi

fuzz-deps: deps
	@$(MAKE) --no-print-directory deps DEBIAN_PACKAGES="$(FUZZ_PACKAGES)"

build/CMakeCache.txt: | deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps build/CMakeCache.txt
	cmake --build build -j $(JOBS)

$(DEMO): | build
	build/zovi-mkdemo $(DEMO)

run: deps build/CMakeCache.txt
	cmake --build build -j $(JOBS) --target zovi zovi-mkdemo
	@[ -d $(DEMO) ] || build/zovi-mkdemo $(DEMO)
	cd $(DEMO) && $(CURDIR)/build/zovi

test: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZOVI_SANITIZE=ON -DZOVI_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

fuzz: fuzz-deps
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DZOVI_FUZZ=ON -DZOVI_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@for h in $(FUZZ_HARNESSES); do \
	  mkdir -p build-fuzz/fuzz/corpus/$$h build-fuzz/fuzz/crashes/$$h || exit 1; \
	  echo "== fuzz_$$h for $(FUZZ_SECONDS) s"; \
	  ASAN_OPTIONS=detect_leaks=1 build-fuzz/fuzz/fuzz_$$h -max_total_time=$(FUZZ_SECONDS) \
	    -timeout=$(FUZZ_TIMEOUT) -print_final_stats=1 -artifact_prefix=build-fuzz/fuzz/crashes/$$h/ \
	    build-fuzz/fuzz/corpus/$$h build-fuzz/fuzz/seeds/$$h \
	    $$( [ -d tests/fuzz/$$h/regressions ] && echo tests/fuzz/$$h/regressions ) || exit 1; \
	done

# The corpus folder is looked at before anything is built: none there, and none named, says so.
define need-corpus
@if [ ! -d "$(CORPUS)" ]; then \
  if [ "$(origin CORPUS)" = file ]; then \
    echo "make $@: no corpus folder at $(CORPUS); name one: make $@ CORPUS=DIR"; \
  else \
    echo "make $@: no such folder: $(CORPUS)"; \
  fi >&2; exit 2; \
fi
@$(MAKE) --no-print-directory deps build/CMakeCache.txt
cmake --build build -j $(JOBS) --target zovi-render
endef

corpus:
	$(need-corpus)
	@tools/corpus/corpus.sh build/zovi-render "$(CORPUS)"

levels:
	$(need-corpus)
	@tools/corpus/levels.py "$(CORPUS)" --render build/zovi-render

install: build
	cmake --install build --strip --prefix "$(PREFIX)"

bench: build
	@for b in build/bench/*; do [ -x "$$b" ] && echo "== $$b" && $$b || exit 1; done

format:
	find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-fuzz
