// A stand-in for the serial test program: it writes its arguments, one a line, to args.txt in
// its own folder, all at once (through args.tmp), so that a reader never sees half of them.
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    const std::filesystem::path folder = std::filesystem::absolute(argv[0]).parent_path();
    {
        std::ofstream out(folder / "args.tmp");
        for (int i = 1; i < argc; ++i) {
            out << argv[i] << '\n';
        }
    }
    std::error_code error;
    std::filesystem::rename(folder / "args.tmp", folder / "args.txt", error);
    return error ? 1 : 0;
}
