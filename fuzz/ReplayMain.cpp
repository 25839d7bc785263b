// A plain main for a fuzz target, so that the kept inputs run in every test
// build without libFuzzer: each argument is a file or a folder of files, and
// every file is fed to LLVMFuzzerTestOneInput once (with no argument, one
// empty input). A fault aborts the program under the sanitizers; a wrong
// result is the target's own check and aborts too.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

namespace {

int Run(const std::filesystem::path& File) {
  std::ifstream In(File, std::ios::binary);
  if (!In) {
    std::fprintf(stderr, "cannot read %s\n", File.string().c_str());
    return 1;
  }
  const std::vector<char> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int Failed = 0, Count = 0;
  if (argc < 2) {
    LLVMFuzzerTestOneInput(nullptr, 0);
    ++Count;
  }
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path P(argv[i]);
    std::vector<std::filesystem::path> Files;
    if (std::filesystem::is_directory(P)) {
      for (const auto& E : std::filesystem::directory_iterator(P))
        if (E.is_regular_file()) Files.push_back(E.path());
    } else {
      Files.push_back(P);
    }
    std::sort(Files.begin(), Files.end());
    for (const auto& F : Files) {
      std::printf("%s\n", F.filename().string().c_str());
      std::fflush(stdout);
      Failed += Run(F);
      ++Count;
    }
  }
  std::printf("%d inputs, %d unreadable\n", Count, Failed);
  return Failed == 0 ? 0 : 1;
}
