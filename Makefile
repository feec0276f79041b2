BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps build run test sanitize bench clean

deps:
	sh .ci/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/vexmira

# The suite offscreen, then the main window's and the console's tests once
# more in a real window (.ci/realwindow: Xvfb, openbox, xcb), each test on
# an X server of its own.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE realwindow
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L realwindow

# The whole suite once more with AddressSanitizer and UndefinedBehaviorSanitizer,
# in its own build folder: offscreen, then the real-window tests, as above.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
# The leak checker of Debian 12's compiler misreads the dynamic TLS of the
# libraries Qt loads at run time and crashes in its own tracer when a test
# ends; without following __tls_get_addr it still checks everything else.
SANITIZE_ASAN_OPTIONS = detect_leaks=1:intercept_tls_get_addr=0

sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=$(SANITIZE_ASAN_OPTIONS) \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) -LE realwindow
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=$(SANITIZE_ASAN_OPTIONS) \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) -L realwindow

# Every benchmark offscreen, then those of what a user feels once more in a
# real window.
REALWINDOW_BENCH = bench_console bench_consolekeys bench_roundtrip bench_editor_typing bench_viewer bench_idle

bench: build
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && QT_QPA_PLATFORM=offscreen "$$b"; done
	@for b in $(REALWINDOW_BENCH); do \
	  echo "== $$b in a real window (Xvfb, openbox, xcb)"; \
	  sh .ci/realwindow $(BUILD)/bench/$$b; \
	done

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
