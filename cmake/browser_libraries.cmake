# zlib and libspng for the page's PNG encoder. The browser has neither, so
# both are built with Emscripten from Debian's own source tarballs, the
# versions the native build links. They are fetched once, when the page's
# build is configured, and used only if their SHA-256 matches the one pinned
# here; the page itself loads nothing.
include(FetchContent)
enable_language(C)

FetchContent_Declare(browser_zlib
  URL http://deb.debian.org/debian/pool/main/z/zlib/zlib_1.2.13.dfsg.orig.tar.bz2
  URL_HASH SHA256=71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1)
FetchContent_Declare(browser_spng
  URL http://deb.debian.org/debian/pool/main/libs/libspng/libspng_0.7.3.orig.tar.gz
  URL_HASH SHA256=a50cadbe808ffda1a7fab17d145f52a23b163f34b3eb3696c7ecb5a52340fc1d)
foreach(library browser_zlib browser_spng)
  FetchContent_GetProperties(${library})
  if(NOT ${library}_POPULATED)
    FetchContent_Populate(${library})
  endif()
endforeach()

# Their own code, their own warnings: not ours to mend.
set(zlib_sources adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil)
list(TRANSFORM zlib_sources PREPEND ${browser_zlib_SOURCE_DIR}/)
list(TRANSFORM zlib_sources APPEND .c)
add_library(browser_zlib STATIC ${zlib_sources})
target_include_directories(browser_zlib SYSTEM PUBLIC ${browser_zlib_SOURCE_DIR})
target_compile_options(browser_zlib PRIVATE -w)
add_library(ZLIB::ZLIB ALIAS browser_zlib)

add_library(browser_spng STATIC ${browser_spng_SOURCE_DIR}/spng/spng.c)
target_include_directories(browser_spng SYSTEM PUBLIC ${browser_spng_SOURCE_DIR}/spng)
target_compile_definitions(browser_spng PUBLIC SPNG_STATIC)
target_compile_options(browser_spng PRIVATE -w)
target_link_libraries(browser_spng PUBLIC browser_zlib)
