// Packs a built pages folder into one Brotli blob plus a generated index.
//
//   scrivlo_bundle_gen --dir <pages> --out <build dir> --function <name>
//                      [--quality 0..11] [--cache <dir>]
//
// Writes <out>/bundle.bin (the compressed files back to back), <out>/bundle_blob.S (embeds the
// blob with .incbin) and <out>/bundle_index.cpp (the sorted path table and
// `const scrivlo::core::bundle& <name>()`). Compressed files are cached by content so that a
// rebuild after a small change recompresses only what changed.
#include <brotli/decode.h>
#include <brotli/encode.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An empty cache path turns caching off. Quality defaults to 11, Brotli's top level.
struct options {
  fs::path dir;
  fs::path out;
  fs::path cache;
  std::string function;
  int quality = 11;
};

// url_path is "/" plus the generic relative path, used for sorting and for the index. cache_name
// stays empty without a cache. error is set by a worker and reported by main after the join.
struct file_item {
  std::string url_path;
  fs::path source;
  std::string data;
  std::string compressed;
  std::string cache_name;
  std::string error;
};

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "scrivlo_bundle_gen: " << message << "\n";
  std::exit(1);
}

// Fails when the file cannot be opened. After copying the buffer, the stream counts as read if it
// is still good or only reached end of file.
bool read_whole(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return static_cast<bool>(in) || in.eof();
}

// Writes to "<path>.tmp" and renames it over the target, so the final name never holds a
// half-written file. A write failure ends the program.
void write_whole(const fs::path& path, std::string_view data) {
  fs::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out) fail("cannot write " + tmp.string());
  }
  fs::rename(tmp, path);
}

// Starts from a fixed value XORed with the seed, then XORs in and multiplies for each byte, giving
// a 64-bit content key.
std::uint64_t fnv1a(std::string_view data, std::uint64_t seed) {
  std::uint64_t hash = 1469598103934665603ull ^ seed;
  for (unsigned char c : data) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// Chooses Brotli's text mode by extension.
bool is_text(const std::string& path) {
  static const char* const text_ext[] = {".html", ".js",  ".mjs", ".css", ".json",
                                         ".svg",  ".txt", ".map", ".xml", ".webmanifest"};
  return std::any_of(std::begin(text_ext), std::end(text_ext),
                     [&](const char* ext) { return path.ends_with(ext); });
}

// Formats that are compressed already gain nothing from the slow top qualities.
bool is_precompressed(const std::string& path) {
  static const char* const ext[] = {".png",  ".jpg",  ".jpeg", ".gif",
                                    ".webp", ".avif", ".woff", ".woff2"};
  return std::any_of(std::begin(ext), std::end(ext),
                     [&](const char* e) { return path.ends_with(e); });
}

// The output buffer is exactly the original's size, so a stream that would decode to more bytes
// fails instead of growing. Both size and content must then match.
bool decodes_to(const std::string& compressed, const std::string& original) {
  std::string decoded(original.size(), '\0');
  size_t decoded_size = decoded.size();
  if (BrotliDecoderDecompress(
          compressed.size(), reinterpret_cast<const uint8_t*>(compressed.data()), &decoded_size,
          reinterpret_cast<uint8_t*>(decoded.data())) != BROTLI_DECODER_RESULT_SUCCESS)
    return false;
  return decoded_size == original.size() && decoded == original;
}

void compress(file_item& item, const options& opts) {
  if (!read_whole(item.source, item.data)) {
    item.error = "cannot read " + item.source.string();
    return;
  }
  // Already compressed formats are capped at quality 5, so --quality 11 on a .png compresses at 5.
  const int quality = is_precompressed(item.url_path) ? std::min(opts.quality, 5) : opts.quality;
  fs::path cached;
  if (!opts.cache.empty()) {
    char name[64];
    // The cache name is the 16-hex-digit hash, the byte count and the quality, as in
    // "<hash>-4096-q11.br". Changing the quality therefore misses the cache instead of reusing a
    // stream made at another level.
    std::snprintf(name, sizeof name, "%016llx-%llu-q%d.br",
                  static_cast<unsigned long long>(fnv1a(item.data, 0)),
                  static_cast<unsigned long long>(item.data.size()), quality);
    item.cache_name = name;
    cached = opts.cache / name;
    std::string hit;
    // A cached stream is used only if it really decodes to these bytes.
    if (read_whole(cached, hit) && decodes_to(hit, item.data)) {
      item.compressed = std::move(hit);
      return;
    }
  }
  // BrotliEncoderMaxCompressedSize returns 0 when the input is too large for it to bound, so the
  // fallback adds 1024 bytes.
  size_t size = BrotliEncoderMaxCompressedSize(item.data.size());
  if (size == 0) size = item.data.size() + 1024;
  item.compressed.resize(size);
  BrotliEncoderMode mode = is_text(item.url_path) ? BROTLI_MODE_TEXT : BROTLI_MODE_GENERIC;
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, mode, item.data.size(),
                             reinterpret_cast<const uint8_t*>(item.data.data()), &size,
                             reinterpret_cast<uint8_t*>(item.compressed.data()))) {
    item.error = "Brotli failed on " + item.source.string();
    return;
  }
  // On success the encoder has set size to the real output length.
  item.compressed.resize(size);
  // Cache errors are ignored: a failed write only costs a recompression next time.
  if (!cached.empty()) {
    std::error_code ec;
    fs::create_directories(opts.cache, ec);
    std::ofstream(cached, std::ios::binary)
        .write(item.compressed.data(), static_cast<std::streamsize>(item.compressed.size()));
  }
}

// Quotes and backslashes get a backslash. Control bytes, bytes from 0x7f up, and '?' become
// three-digit octal, so "a?b" becomes "a\077b". The fixed three digits keep a following digit from
// joining the escape, and escaping '?' rules out trigraphs.
std::string c_string_literal(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f || c == '?') {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Only quotes and backslashes are escaped for the .incbin file name.
std::string asm_string_literal(const std::string& path) {
  std::string out = "\"";
  for (char c : path) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Every option takes a value, so arguments are read in pairs. --quality is clamped, so 15 becomes
// 11.
options parse_args(int argc, char** argv) {
  options opts;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) fail("missing value after " + arg);
    std::string value = argv[++i];
    if (arg == "--dir")
      opts.dir = value;
    else if (arg == "--out")
      opts.out = value;
    else if (arg == "--cache")
      opts.cache = value;
    else if (arg == "--function")
      opts.function = value;
    else if (arg == "--quality")
      opts.quality = std::clamp(std::stoi(value), 0, 11);
    else
      fail("unknown option " + arg);
  }
  if (opts.dir.empty() || opts.out.empty() || opts.function.empty())
    fail(
        "usage: scrivlo_bundle_gen --dir <pages> --out <dir> --function <name> "
        "[--quality N] [--cache <dir>]");
  return opts;
}

}  // namespace

int main(int argc, char** argv) {
  options opts = parse_args(argc, argv);
  std::error_code ec;
  if (!fs::is_directory(opts.dir, ec))
    fail("pages folder not found: " + opts.dir.string() +
         " (build the pages first: npx vite build)");
  if (!fs::is_regular_file(opts.dir / "index.html", ec))
    fail("pages folder has no index.html: " + opts.dir.string());

  std::vector<file_item> items;
  // Follows directory links and keeps only regular files.
  for (auto it = fs::recursive_directory_iterator(opts.dir,
                                                  fs::directory_options::follow_directory_symlink);
       it != fs::recursive_directory_iterator(); ++it) {
    if (!it->is_regular_file()) continue;
    std::string rel = fs::relative(it->path(), opts.dir).generic_string();
    items.push_back({"/" + rel, it->path(), {}, {}, {}, {}});
  }
  // Sorting by url_path fixes the order of both the index rows and the blob.
  std::sort(items.begin(), items.end(),
            [](const file_item& a, const file_item& b) { return a.url_path < b.url_path; });

  // Largest files first so the worker threads finish together.
  std::vector<file_item*> order;
  for (auto& item : items) order.push_back(&item);
  // Workers take items in this largest-first order; the vector of items itself stays sorted by
  // path.
  std::sort(order.begin(), order.end(), [](file_item* a, file_item* b) {
    return fs::file_size(a->source) > fs::file_size(b->source);
  });
  std::atomic<size_t> next{0};
  // From one to four workers; hardware_concurrency can return 0, which max turns into 1.
  unsigned workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w)
    threads.emplace_back([&] {
      // The atomic fetch-and-increment hands each index to exactly one worker.
      for (size_t i; (i = next++) < order.size();) compress(*order[i], opts);
    });
  for (auto& t : threads) t.join();

  fs::create_directories(opts.out);
  std::string blob;
  std::ostringstream index;
  const std::string blob_symbol = "scrivlo_blob_" + opts.function;
  index << "// Generated by scrivlo_bundle_gen from " << opts.dir.generic_string() << "\n"
        << "#include <cstdint>\n#include \"core/bundle.h\"\n\n"
        << "extern \"C\" const std::uint8_t " << blob_symbol << "[];\n\n"
        << "namespace scrivlo::core {\nnamespace {\n"
        << "constexpr bundle_entry k_entries[] = {\n";
  std::uint64_t raw_total = 0;
  for (const auto& item : items) {
    // Errors are checked only after every worker has joined.
    if (!item.error.empty()) fail(item.error);
    // Each row is path, offset, compressed size and raw size. The offset is the blob length before
    // appending, so a first file of 300 compressed bytes sits at 0 and the next at 300.
    index << "    {" << c_string_literal(item.url_path) << ", " << blob.size() << "u, "
          << item.compressed.size() << "u, " << item.data.size() << "u},\n";
    blob += item.compressed;
    raw_total += item.data.size();
  }
  index << "};\n}  // namespace\n\n"
        << "const bundle& " << opts.function << "() {\n"
        << "  static const bundle instance({" << blob_symbol << ", " << blob.size()
        << "u}, k_entries);\n"
        << "  return instance;\n}\n\n}  // namespace scrivlo::core\n";

  const fs::path blob_path = fs::absolute(opts.out / "bundle.bin");
  std::ostringstream assembly;
  // One read-only section per symbol, 16-byte aligned, and a hidden global symbol. The absolute
  // .incbin path lets the assembler find the blob from any working folder. A zero byte follows the
  // blob outside the size given to the bundle, and the GNU-stack note marks the stack
  // non-executable.
  assembly << "  .section .rodata." << blob_symbol << ",\"a\"\n"
           << "  .balign 16\n"
           << "  .global " << blob_symbol << "\n"
           << "  .hidden " << blob_symbol << "\n"
           << "  .type " << blob_symbol << ", %object\n"
           << blob_symbol << ":\n"
           << "  .incbin " << asm_string_literal(blob_path.string()) << "\n"
           << "  .byte 0\n"
           << "  .size " << blob_symbol << ", . - " << blob_symbol << "\n"
           << "  .section .note.GNU-stack,\"\",%progbits\n";

  // Drop cache entries of files that are gone, so the cache does not grow with every build.
  if (!opts.cache.empty() && fs::is_directory(opts.cache, ec)) {
    // Any .br file whose name no current item uses is removed. Only names built for this run
    // count, so entries made at another quality are removed too.
    std::set<std::string> used;
    for (const auto& item : items) used.insert(item.cache_name);
    for (const auto& e : fs::directory_iterator(opts.cache, ec))
      if (e.path().extension() == ".br" && !used.count(e.path().filename().string()))
        fs::remove(e.path(), ec);
  }

  // The blob is written under the absolute path that bundle_blob.S includes.
  write_whole(blob_path, blob);
  write_whole(opts.out / "bundle_index.cpp", index.str());
  write_whole(opts.out / "bundle_blob.S", assembly.str());
  std::cout << "bundle: " << items.size() << " files, " << raw_total << " bytes -> " << blob.size()
            << " bytes (Brotli q" << opts.quality << ")\n";
  return 0;
}
