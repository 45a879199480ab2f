// libboardmgr.so: the whole of boardmgr_impl, linked against libboardio.so's
// exported functions only. It exports the handle interface (handle/,
// include/boardmgr/hw_io_handle.h) and nothing else (boardmgr.map); programs
// that embed TeskCHwIoManager link boardmgr_impl.
