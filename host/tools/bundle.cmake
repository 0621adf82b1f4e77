# scrivlo_add_bundle(<target> DIR <folder> FUNCTION <name> [EXCLUDE_FROM_ALL])
# Packs every file under <folder> into one Brotli blob (embedded with .incbin) plus a small
# generated index, as a static library defining `const scrivlo::core::bundle& <name>()`.
function(scrivlo_add_bundle target)
  cmake_parse_arguments(ARG "EXCLUDE_FROM_ALL" "DIR;FUNCTION" "" ${ARGN})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  # CONFIGURE_DEPENDS re-globs on every build, so added or removed files repack the bundle.
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS LIST_DIRECTORIES false "${ARG_DIR}/*")
  add_custom_command(
    OUTPUT "${out}/bundle.bin" "${out}/bundle_index.cpp" "${out}/bundle_blob.S"
    COMMAND scrivlo_bundle_gen --dir "${ARG_DIR}" --out "${out}" --function "${ARG_FUNCTION}"
            --quality "${SCRIVLO_BUNDLE_QUALITY}" --cache "${out}/cache"
    DEPENDS scrivlo_bundle_gen ${inputs}
    COMMENT "Packing page bundle from ${ARG_DIR}"
    VERBATIM)
  # The assembler does not report .incbin inputs as dependencies.
  set_source_files_properties("${out}/bundle_blob.S" PROPERTIES OBJECT_DEPENDS "${out}/bundle.bin")
  if(ARG_EXCLUDE_FROM_ALL)
    add_library(${target} STATIC EXCLUDE_FROM_ALL)
  else()
    add_library(${target} STATIC)
  endif()
  target_sources(${target} PRIVATE "${out}/bundle_index.cpp" "${out}/bundle_blob.S")
  target_link_libraries(${target} PUBLIC scrivlo::core)
endfunction()
