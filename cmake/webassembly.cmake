# WebAssembly modules compiled with em++ (Debian's emscripten) from the libraries' portable sources:
# the world page's module and the test module that holds the SIMD128 lanes to the native search.

# portable_sources(TARGET SOURCES... [WEBASSEMBLY_ONLY sources...] [SIMD128 sources...]): adds
# SOURCES of the calling folder to the library TARGET and lists them, as paths from the project's
# root, in its PORTABLE_SOURCES property: plain C++17 that makes no system call and gives the same
# results under any compiler and C library, which the WebAssembly modules build too. Sources for
# WebAssembly alone go in its WEBASSEMBLY_SOURCES property; those of either kind to compile with
# SIMD128 in its SIMD128_SOURCES.
function(portable_sources target)
  cmake_parse_arguments(ARG "" "" "WEBASSEMBLY_ONLY;SIMD128" ${ARGN})
  target_sources(${target} PRIVATE ${ARG_UNPARSED_ARGUMENTS})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(kind UNPARSED_ARGUMENTS:PORTABLE_SOURCES WEBASSEMBLY_ONLY:WEBASSEMBLY_SOURCES SIMD128:SIMD128_SOURCES)
    string(REPLACE ":" ";" kind ${kind})
    list(GET kind 0 argument)
    list(GET kind 1 property)
    set(paths ${ARG_${argument}})
    list(TRANSFORM paths PREPEND ${folder}/)
    set_property(TARGET ${target} APPEND PROPERTY ${property} ${paths})
  endforeach()
endfunction()

if(NOT QUILLONMARSH_PAGE)
  return()
endif()

# -O3 with link-time optimisation: at -O2 the page's generator ran at a third of the speed.
set(EMXX_OPTIMISE -O3 -flto)
set(EMXX_COMPILE_FLAGS -std=c++17 ${EMXX_OPTIMISE} -Wall -Wextra -Werror -I${PROJECT_SOURCE_DIR})

# webassembly_module(OUTPUT LIBRARIES libraries... SOURCES paths... LINK_FLAGS flags...
#                    [BYPRODUCTS files...]): a custom command that links OUTPUT from the portable and
# WebAssembly sources of LIBRARIES and from SOURCES (paths from the project's root), each compiled
# in the calling folder's build directory, with -msimd128 where a library lists it.
function(webassembly_module output)
  cmake_parse_arguments(ARG "" "" "LIBRARIES;SOURCES;LINK_FLAGS;BYPRODUCTS" ${ARGN})
  set(sources)
  set(simd128)
  foreach(library ${ARG_LIBRARIES})
    foreach(property PORTABLE_SOURCES WEBASSEMBLY_SOURCES)
      get_target_property(listed ${library} ${property})
      if(listed)
        list(APPEND sources ${listed})
      endif()
    endforeach()
    get_target_property(listed ${library} SIMD128_SOURCES)
    if(listed)
      list(APPEND simd128 ${listed})
    endif()
  endforeach()
  list(APPEND sources ${ARG_SOURCES})

  set(objects)
  foreach(source ${sources})
    string(MAKE_C_IDENTIFIER ${source} object_name)
    set(object ${CMAKE_CURRENT_BINARY_DIR}/${object_name}.o)
    set(source_flags)
    if(source IN_LIST simd128)
      set(source_flags -msimd128)
    endif()
    add_custom_command(OUTPUT ${object}
      COMMAND ${EMXX} ${EMXX_COMPILE_FLAGS} ${source_flags} -MD -MF ${object}.d -c ${PROJECT_SOURCE_DIR}/${source} -o ${object}
      DEPENDS ${PROJECT_SOURCE_DIR}/${source}
      DEPFILE ${object}.d
      COMMENT "Compiling ${source} to WebAssembly"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  get_filename_component(name ${output} NAME)
  add_custom_command(OUTPUT ${output}
    BYPRODUCTS ${ARG_BYPRODUCTS}
    COMMAND ${EMXX} ${EMXX_OPTIMISE} ${ARG_LINK_FLAGS} ${objects} -o ${output}
    DEPENDS ${objects}
    COMMENT "Linking ${name}"
    VERBATIM)
endfunction()
