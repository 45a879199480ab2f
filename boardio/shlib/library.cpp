// libboardio.so is boardio_impl whole, then boardio_load (linked last so
// its load-time work runs after every other static initialiser).
