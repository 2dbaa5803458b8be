# Every library the build takes from the system, looked up once for the whole tree. Each is a
# Debian package that scripts/install-deps installs.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

if(NOT SCRIBANE_WINDOWS_ONLY_OS)
  find_package(simdjson REQUIRED)
  pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
  pkg_check_modules(ICU_UC REQUIRED IMPORTED_TARGET icu-uc)
  pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
  pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
  pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
  pkg_check_modules(GDK_PIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
  pkg_check_modules(WEBKITGTK REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
  pkg_check_modules(WEBKIT_WEB_EXTENSION REQUIRED IMPORTED_TARGET webkit2gtk-web-extension-4.1)
endif()

if(SCRIBANE_TESTS)
  if(SCRIBANE_WINDOWS_ONLY_OS)
    # Debian ships GoogleTest for the build machine only; build it from its sources for the target.
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  else()
    find_package(GTest REQUIRED)
    pkg_check_modules(BROTLIENC REQUIRED IMPORTED_TARGET libbrotlienc)
  endif()
  find_package(Python3 COMPONENTS Interpreter)
  # Tools the tests run: a virtual display for the GTK and end-to-end tests, node for the page
  # scripts and the regexp comparison.
  find_program(XVFB_RUN xvfb-run)
  if(NOT SCRIBANE_WINDOWS_ONLY_OS)
    find_program(NODE node REQUIRED)
  endif()
endif()

if(SCRIBANE_BENCH)
  find_package(benchmark REQUIRED)
endif()
