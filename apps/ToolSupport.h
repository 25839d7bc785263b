#pragma once
// What the command-line programs share: exit codes, strict argument
// parsing, reading input files with a size limit, and one place at the top
// of main that turns every error into a one-line message.
//
//   int main(int argc, char** argv) {
//     return tool::Run("svgrender", kUsage, argc, argv, [&] { ...; return tool::kExitOk; });
//   }
//
// Exit codes: 0 success, 1 a failed input or output, 2 a usage error.
// --help (or -h) anywhere prints the usage on standard output and exits 0;
// every error goes to standard error as "<tool>: <file>: <problem>".

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace tool {

enum TExitCode : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// The largest file the programs read: the image codecs' own bound on
// encoded data, and far above any real SVG document or skin manifest.
constexpr size_t kMaxImageFile = size_t(300) << 20;
constexpr size_t kMaxSvgFile = size_t(64) << 20;
constexpr size_t kMaxTextFile = size_t(1) << 20;

// Bad arguments: reported with the usage, exit 2.
class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failed input or output, naming the file: exit 1.
class EFailed : public std::runtime_error {
 public:
  EFailed(const std::string& File, const std::string& Problem) : std::runtime_error(File + ": " + Problem) {}
};

// Runs Body and maps what it throws to a message and an exit code. Any
// other exception is a failed input too: the codecs and the stream reader
// report bad data by raising.
inline int Run(const char* Tool, const char* Usage, int argc, char** argv, const std::function<int()>& Body) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(Usage, stdout);
      return kExitOk;
    }
  }
  try {
    return Body();
  } catch (const EUsage& e) {
    // The usage line only; --help gives the rest.
    const std::string_view usage(Usage);
    std::fprintf(stderr, "%s: %s\n%.*s\n", Tool, e.what(), int(usage.substr(0, usage.find('\n')).size()),
                 Usage);
    return kExitUsage;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", Tool);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", Tool, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unexpected error\n", Tool);
  }
  return kExitFailed;
}

// Runs F; whatever it raises (other than the two errors above) becomes an
// EFailed naming File.
template <class F>
auto ForFile(const std::string& File, F&& Fn) -> decltype(Fn()) {
  try {
    return Fn();
  } catch (const EFailed&) {
    throw;
  } catch (const EUsage&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw EFailed(File, "out of memory");
  } catch (const std::exception& e) {
    throw EFailed(File, e.what());
  }
}

// The whole file, at most MaxBytes: a missing or unreadable file, a folder
// or a larger file raises EFailed. Devices and pipes are read up to the
// limit, never further.
inline std::string ReadFile(const std::string& Path, size_t MaxBytes) {
  struct stat st {};
  if (::stat(Path.c_str(), &st) != 0) throw EFailed(Path, std::strerror(errno));
  if (S_ISDIR(st.st_mode)) throw EFailed(Path, "is a folder, not a file");
  if (S_ISREG(st.st_mode) && uint64_t(st.st_size) > MaxBytes)
    throw EFailed(Path, "larger than " + std::to_string(MaxBytes) + " bytes");
  std::FILE* f = std::fopen(Path.c_str(), "rb");
  if (!f) throw EFailed(Path, std::strerror(errno));
  std::string data;
  char chunk[64 * 1024];
  for (;;) {
    const size_t n = std::fread(chunk, 1, sizeof chunk, f);
    if (n == 0) break;
    if (data.size() + n > MaxBytes) {
      std::fclose(f);
      throw EFailed(Path, "larger than " + std::to_string(MaxBytes) + " bytes");
    }
    data.append(chunk, n);
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) throw EFailed(Path, "read error");
  return data;
}

// A whole number from Min to Max, or EUsage naming the argument.
inline int32_t IntArg(std::string_view Name, std::string_view Text, int32_t Min, int32_t Max) {
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), v);
  if (Text.empty() || ec != std::errc() || end != Text.data() + Text.size() || v < Min || v > Max)
    throw EUsage(std::string(Name) + " must be a whole number from " + std::to_string(Min) + " to " +
                 std::to_string(Max) + ", not '" + std::string(Text) + "'");
  return v;
}

// A finite decimal number, or EUsage naming the argument.
inline double NumberArg(std::string_view Name, std::string_view Text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), v);
  if (Text.empty() || ec != std::errc() || end != Text.data() + Text.size() || !std::isfinite(v))
    throw EUsage(std::string(Name) + " must be a number, not '" + std::string(Text) + "'");
  return v;
}

}  // namespace tool
