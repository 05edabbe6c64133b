# zlib and libspng for the page's PNG encoder, libwebp and giflib for its
# animations. The browser has none of them, so each is built with Emscripten
# from Debian's own source tarball, the version and patches the native build
# links, so that the page's files are the command line's to the byte. They are
# fetched once, when the page's build is configured, and used only if their
# SHA-256 matches the one pinned here; the page itself loads nothing.
include(FetchContent)
enable_language(C)

FetchContent_Declare(browser_zlib
  URL http://deb.debian.org/debian/pool/main/z/zlib/zlib_1.2.13.dfsg.orig.tar.bz2
  URL_HASH SHA256=71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1)
FetchContent_Declare(browser_spng
  URL http://deb.debian.org/debian/pool/main/libs/libspng/libspng_0.7.3.orig.tar.gz
  URL_HASH SHA256=a50cadbe808ffda1a7fab17d145f52a23b163f34b3eb3696c7ecb5a52340fc1d)
FetchContent_Declare(browser_webp
  URL http://deb.debian.org/debian/pool/main/libw/libwebp/libwebp_1.2.4.orig.tar.gz
  URL_HASH SHA256=7bf5a8a28cc69bcfa8cb214f2c3095703c6b73ac5fba4d5480c205331d9494df)
FetchContent_Declare(browser_gif
  URL http://deb.debian.org/debian/pool/main/g/giflib/giflib_5.2.1.orig.tar.gz
  URL_HASH SHA256=31da5562f44c5f15d63340a09a4fd62b48c45620cd302f77a6d9acf0077879bd)
# Debian's changes to the last two, its security fixes among them.
FetchContent_Declare(browser_webp_debian
  URL http://deb.debian.org/debian/pool/main/libw/libwebp/libwebp_1.2.4-0.2+deb12u1.debian.tar.xz
  URL_HASH SHA256=69cdba4dfe2e1b34d55fa80c1b29c31cacd40dd183812d6bcca7e508a2f7afcd)
FetchContent_Declare(browser_gif_debian
  URL http://deb.debian.org/debian/pool/main/g/giflib/giflib_5.2.1-2.5+deb12u1.debian.tar.xz
  URL_HASH SHA256=efa4369de943f7918c2b0b049a125268937ab12039ea6ed01d34ab2125def0df)
foreach(library browser_zlib browser_spng browser_webp browser_gif browser_webp_debian browser_gif_debian)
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

# Debian's patches in the order of its series, once after each unpacking.
find_program(SINEVANE_PATCH patch REQUIRED)
foreach(library browser_webp browser_gif)
  set(source ${${library}_SOURCE_DIR})
  set(patches ${${library}_debian_SOURCE_DIR}/patches)
  if(EXISTS ${source}/.debian-patches-applied)
    continue()
  endif()
  file(STRINGS ${patches}/series series REGEX "^[^#]")
  foreach(patch IN LISTS series)
    execute_process(COMMAND ${SINEVANE_PATCH} -p1 -N -s -i ${patches}/${patch}
      WORKING_DIRECTORY ${source} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "Debian's ${patch} does not apply to ${source}")
    endif()
  endforeach()
  file(TOUCH ${source}/.debian-patches-applied)
endforeach()

# The encoder's part of libwebp: the page decodes nothing. Debian's giflib
# has the quantiser in its library.
file(GLOB webp_sources
  ${browser_webp_SOURCE_DIR}/src/dsp/*.c ${browser_webp_SOURCE_DIR}/src/enc/*.c ${browser_webp_SOURCE_DIR}/src/utils/*.c
  ${browser_webp_SOURCE_DIR}/sharpyuv/*.c)
add_library(browser_webp STATIC ${webp_sources})
target_include_directories(browser_webp SYSTEM PUBLIC ${browser_webp_SOURCE_DIR}/src)
target_include_directories(browser_webp PRIVATE ${browser_webp_SOURCE_DIR})
target_compile_options(browser_webp PRIVATE -w)

set(gif_sources dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize)
list(TRANSFORM gif_sources PREPEND ${browser_gif_SOURCE_DIR}/)
list(TRANSFORM gif_sources APPEND .c)
add_library(browser_gif STATIC ${gif_sources})
target_include_directories(browser_gif SYSTEM PUBLIC ${browser_gif_SOURCE_DIR})
target_compile_options(browser_gif PRIVATE -w)
