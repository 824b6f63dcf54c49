// The initialisation of a fuzz target that needs none, for the corpus replay.

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}
