# The layers of the game and of the engine, bottom to top. This is the one
# place the order is written: CMakeLists.txt builds one static library per
# src/ folder from GR_LAYERS, each linking to the one below it, and
# scripts/check-layers reads both lists and refuses an #include that runs up.
# A folder may include its own files and those of the folders before it.
# docs/ARCHITECTURE.md says what lives in each layer.

# src/<folder> -> static library gr_<folder>
set(GR_LAYERS
  bridge
  core
  render
  net
  services
  ui
  player
  items
  commerce
  match
  menus
  dialogs
  app
)

# engine/<folder>, all in the one static library `engine`
set(GR_ENGINE_LAYERS
  base
  io
  net
  device
  audio
  render
  input
  scene
  action
  app
  platform
)
