# The page: index.html with index.js, index.wasm, index.worker.js and index.data (the assets and the two
# system fonts the UI draws with, packed at the paths the game reads them from).
set(VORLIX_WEB_FONTS ${VORLIX_SYSTEM_FONT_DIR}/DejaVuSans.ttf ${VORLIX_SYSTEM_FONT_DIR}/DejaVuSans-Bold.ttf)
set(WEB_DIR ${CMAKE_SOURCE_DIR}/src/platform/host/web)
add_executable(vorlix src/app/WebMain.cpp)
target_link_libraries(vorlix PRIVATE vorlix_game)
set_target_properties(vorlix PROPERTIES OUTPUT_NAME index SUFFIX ".html"
  LINK_DEPENDS "${WEB_DIR}/shell.html;${WEB_DIR}/pre.js")
# SHELL: keeps CMake from folding the repeated --preload-file flags into one.
set(pack "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
foreach(font ${VORLIX_WEB_FONTS})
  list(APPEND pack "SHELL:--preload-file ${font}@${font}")
endforeach()
target_link_options(vorlix PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # The ads network's thread and the game's other workers start from this pool without waiting.
  -sPTHREAD_POOL_SIZE=4
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -Wno-pthreads-mem-growth
  -sFETCH=1 -lidbfs.js -sEXIT_RUNTIME=0 -sENVIRONMENT=web,worker -sMINIFY_HTML=0
  "-sEXPORTED_RUNTIME_METHODS=[\"ccall\",\"UTF8ToString\",\"FS\"]"
  --shell-file ${WEB_DIR}/shell.html --pre-js ${WEB_DIR}/pre.js
  ${pack})
