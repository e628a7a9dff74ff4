# WebAssembly builds with Emscripten. Its sysroot has none of Debian's header-only libraries, and
# /usr/include itself must stay off the include path (glibc's headers would be picked up), so the
# build makes a folder of links to just those libraries and offers them as the same targets the
# native build finds with find_package.
set(ROLLKICK_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${ROLLKICK_WEB_INCLUDE})
foreach(library nlohmann glm stb)
  if(NOT EXISTS /usr/include/${library})
    message(FATAL_ERROR "/usr/include/${library} is missing: run tools/install-deps.sh")
  endif()
  file(CREATE_LINK /usr/include/${library} ${ROLLKICK_WEB_INCLUDE}/${library} SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${ROLLKICK_WEB_INCLUDE})
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${ROLLKICK_WEB_INCLUDE})

# Its libc++ only has <experimental/coroutine> (engine/core/coroutine.h picks it), which clang 14
# warns about on every coroutine.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The page is downloaded before the first play, so the web build is made for size: -Oz for the
# game and the engine, and the same level for the optimiser that Emscripten runs at the link.
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -DNDEBUG")
# Link-time optimisation sees the whole program, so it drops what no path reaches and inlines
# across the engine's libraries.
add_compile_options(-flto)
add_link_options(-flto)
# No exceptions: the game catches none (JSON is parsed with its error-return form), and
# Emscripten's default build could not catch them anyway, so a throw already ended the page.
# Without them the code loses its unwinding paths and links the standard library built alike.
# The JSON library then stops the program where it would have thrown, as before.
add_compile_options(-fno-exceptions)
add_compile_definitions(JSON_NOEXCEPTION)
add_link_options(-fno-exceptions)
# The page has no file system: its files are held in memory (engine/core/held_files.h), so the
# runtime and the C library leave out theirs.
add_compile_definitions(ROLLKICK_NO_FILE_SYSTEM)
# A smaller allocator than the default one; the game's heap use is modest.
add_link_options(-sMALLOC=emmalloc)
# Binaryen's optimiser runs its passes again until the module stops shrinking.
add_link_options(-sBINARYEN_EXTRA_PASSES=--converge)
