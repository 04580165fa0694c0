# The browser build's packaging, included after `hypercasual` is declared: the assets it embeds at
# /assets, its module settings, and the pages (`hypercasual_single`: index.html with
# hypercasual.js/.wasm and the self-contained hypercasual.html, in ${CMAKE_BINARY_DIR}/web).
set(hc_web_dir "${PROJECT_SOURCE_DIR}/webpage")
set(hc_web_assets "${CMAKE_BINARY_DIR}/web-assets")
set(hc_web_assets_stamp "${CMAKE_BINARY_DIR}/web-assets.stamp")
set(hc_web_pages "${CMAKE_BINARY_DIR}/web")

find_program(HC_OGGENC oggenc REQUIRED)
find_program(HC_PYFTSUBSET pyftsubset REQUIRED)
find_program(HC_PYTHON3 python3 REQUIRED)

file(GLOB_RECURSE hc_web_asset_inputs CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/assets/config/*" "${PROJECT_SOURCE_DIR}/assets/levels/*"
  "${PROJECT_SOURCE_DIR}/assets/locale/*" "${PROJECT_SOURCE_DIR}/assets/sounds/*.wav")

add_custom_command(OUTPUT "${hc_web_assets_stamp}"
  COMMAND "${hc_web_dir}/prepare-assets" "${PROJECT_SOURCE_DIR}/assets" "${hc_web_assets}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${hc_web_assets_stamp}"
  DEPENDS ${hc_web_asset_inputs} "${hc_web_dir}/prepare-assets"
  COMMENT "Preparing the web assets (sounds to Ogg Vorbis, the font subset)"
  VERBATIM)
add_custom_target(hc_web_assets DEPENDS "${hc_web_assets_stamp}")
add_dependencies(hypercasual hc_web_assets)
# The assets are linked into the wasm: a changed asset relinks.
set_property(TARGET hypercasual APPEND PROPERTY LINK_DEPENDS "${hc_web_assets_stamp}")

# MODULARIZE: the page decides when the module starts (after its WebGL 2 check) and hands it the
# wasm bytes itself. The libraries are built -Os; the link optimises for size (-Oz).
set_target_properties(hypercasual PROPERTIES SUFFIX ".js")
target_link_options(hypercasual PRIVATE
  "SHELL:--embed-file ${hc_web_assets}@/assets"
  -Oz
  -sMODULARIZE=1
  -sEXPORT_NAME=HyperCasual
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  -sINITIAL_MEMORY=67108864
  -sALLOW_MEMORY_GROWTH=1)

add_custom_command(OUTPUT "${hc_web_pages}/index.html" "${hc_web_pages}/hypercasual.html"
    "${hc_web_pages}/hypercasual.js" "${hc_web_pages}/hypercasual.wasm"
  COMMAND "${HC_PYTHON3}" "${hc_web_dir}/pack" "${hc_web_dir}/shell.html"
    "$<TARGET_FILE_DIR:hypercasual>/hypercasual.js" "$<TARGET_FILE_DIR:hypercasual>/hypercasual.wasm"
    "${hc_web_pages}"
  DEPENDS hypercasual "${hc_web_dir}/pack" "${hc_web_dir}/shell.html"
  COMMENT "Assembling the web pages"
  VERBATIM)
add_custom_target(hypercasual_single ALL
  DEPENDS "${hc_web_pages}/index.html" "${hc_web_pages}/hypercasual.html")
