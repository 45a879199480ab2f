// libboardmgr.so: the whole of boardmgr_impl, linked against libboardio.so's
// exported functions only. The exported handle interface lives beside this
// file; nothing else leaves the library.
