/*
 * Unpacks a gzip-compressed tar stream block by block into a root folder. extract_tar_gz reads
 * each 512-byte header, verifies its checksum, gathers long names and pax path or linkpath records
 * that apply to the next entry, checks the entry's name, then hands files, folders and symbolic
 * links to extractor. extractor walks every parent folder with openat and O_NOFOLLOW from the
 * root, creating missing ones, so no link inside the tree can redirect a write, and files are
 * created with O_EXCL, so a repeated name fails. Reading stays aligned to the 512-byte block grid
 * because every data area is followed by skip_padding.
 */
#include "archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/unique_fd.h"

namespace scrivlo::core::updater {

namespace {

constexpr size_t k_block = 512;

error refused(const std::string& name, std::string_view why) {
  return error{"update_archive_refused",
               "The update archive was refused: entry \"" + name + "\" " + std::string(why)};
}

error broken(std::string_view why) {
  return error{"update_archive_invalid", "The update archive is damaged: " + std::string(why)};
}

struct gz_closer {
  void operator()(gzFile f) const { gzclose(f); }
};
using gz_ptr = std::unique_ptr<gzFile_s, gz_closer>;

// gzread may return fewer bytes than asked; this loops until n bytes arrive, and end of stream (0)
// or an error (-1) before that counts as failure.
bool read_exact(gzFile f, char* buf, size_t n) {
  size_t got = 0;
  while (got < n) {
    int r = gzread(f, buf + got, static_cast<unsigned>(n - got));
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

// Header fields are fixed width and NUL-terminated only when shorter than the field, so strnlen
// keeps a full 100-byte name from running into the next field.
std::string field(const char* p, size_t n) { return std::string(p, strnlen(p, n)); }

// A field with the high bit set holds a big-endian binary value in the bytes after the first.
// Otherwise leading spaces and NULs are skipped and parsing stops at the first non-octal byte, so
// "0000644 " gives 420; an empty field gives 0, and nullopt is never returned.
std::optional<std::uint64_t> octal(const char* p, size_t n) {
  if (static_cast<unsigned char>(p[0]) & 0x80) {  // base-256 (GNU), for sizes past 8 GiB
    std::uint64_t v = 0;
    for (size_t i = 1; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
  }
  std::uint64_t v = 0;
  size_t i = 0;
  while (i < n && (p[i] == ' ' || p[i] == '\0')) ++i;
  for (; i < n && p[i] >= '0' && p[i] <= '7'; ++i) v = v * 8 + static_cast<std::uint64_t>(p[i] - '0');
  return v;
}

// The stored checksum is the byte sum of the whole header with its own eight checksum bytes
// counted as spaces.
bool checksum_ok(const char* h) {
  auto stored = octal(h + 148, 8);
  std::uint64_t sum = 0;
  for (size_t i = 0; i < k_block; ++i)
    sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(h[i]);
  return stored && *stored == sum;
}

// Splits on '/' and drops empty and "." parts, so "a//./b/" gives {"a", "b"} and "./" gives an
// empty list.
std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      auto part = path.substr(start, i - start);
      if (!part.empty() && part != ".") parts.emplace_back(part);
      start = i + 1;
    }
  }
  return parts;
}

bool has_dotdot(std::string_view path) {
  for (const auto& part : components(path))
    if (part == "..") return true;
  return false;
}

// Reads pax "path" / "linkpath" records.
void read_pax(const std::string& data, std::string& path, std::string& linkpath) {
  size_t pos = 0;
  while (pos < data.size()) {
    // Each record is "<len> <key>=<value>\n", with len counting the whole record including its
    // digits and newline; "18 path=dir/a.txt\n" is 18 bytes. A zero or overrunning length stops
    // parsing and keeps what was read so far.
    size_t space = data.find(' ', pos);
    if (space == std::string::npos) return;
    size_t len = std::strtoul(data.c_str() + pos, nullptr, 10);
    if (len == 0 || pos + len > data.size()) return;
    std::string record = data.substr(space + 1, pos + len - space - 2);  // drop trailing \n
    if (auto eq = record.find('='); eq != std::string::npos) {
      auto key = record.substr(0, eq);
      if (key == "path") path = record.substr(eq + 1);
      if (key == "linkpath") linkpath = record.substr(eq + 1);
    }
    pos += len;
  }
}

class extractor {
 public:
  explicit extractor(std::string root) : m_root(std::move(root)) {}

  // Opens the parent folder of `parts` without following any link on the way.
  result<unique_fd> open_parent(const std::vector<std::string>& parts, const std::string& name) {
    // Each walk starts from a fresh descriptor on the root, so every component is checked again; a
    // missing folder is made with mkdirat and opened again, and EEXIST covers a folder that
    // appeared in between.
    unique_fd dir(::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) return errno_error("Failed to open " + m_root, errno);
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      int next = ::openat(dir.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (next < 0 && errno == ENOENT) {
        if (::mkdirat(dir.get(), parts[i].c_str(), 0755) != 0 && errno != EEXIST)
          return errno_error("Failed to unpack " + name, errno);
        next = ::openat(dir.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      }
      if (next < 0) {
        // O_NOFOLLOW on a symbolic link gives ELOOP and O_DIRECTORY on a non-folder gives ENOTDIR;
        // either means the path does not run through plain folders.
        if (errno == ELOOP || errno == ENOTDIR) return refused(name, "lies behind a link");
        return errno_error("Failed to unpack " + name, errno);
      }
      dir = unique_fd(next);
    }
    return dir;
  }

  result<void> write_file(const std::vector<std::string>& parts, const std::string& name,
                          mode_t mode, gzFile in, std::uint64_t size) {
    auto dir = open_parent(parts, name);
    if (!dir) return dir.err();
    // O_EXCL with O_NOFOLLOW refuses anything already at that name, a link included; the mode
    // keeps only permission bits within 0755, dropping group and other write and the set-id and
    // sticky bits.
    unique_fd out(::openat(dir->get(), parts.back().c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0755));
    if (!out.valid()) {
      if (errno == EEXIST) return refused(name, "appears twice");
      return errno_error("Failed to unpack " + name, errno);
    }
    std::vector<char> buf(1 << 16);
    std::uint64_t left = size;
    // Copies in 64 KiB chunks; write may take fewer bytes than given, so the inner loop continues
    // from `done` and retries after EINTR.
    while (left > 0) {
      size_t chunk = static_cast<size_t>(std::min<std::uint64_t>(left, buf.size()));
      if (!read_exact(in, buf.data(), chunk)) return broken("it ends in the middle of " + name);
      for (size_t done = 0; done < chunk;) {
        ssize_t w = ::write(out.get(), buf.data() + done, chunk - done);
        if (w < 0) {
          if (errno == EINTR) continue;
          return errno_error("Failed to unpack " + name, errno);
        }
        done += static_cast<size_t>(w);
      }
      left -= chunk;
    }
    // The file's data is flushed to disk before its padding is skipped and the next header is
    // read.
    if (::fsync(out.get()) != 0) return errno_error("Failed to unpack " + name, errno);
    return skip_padding(in, size);
  }

  result<void> make_dir(const std::vector<std::string>& parts, const std::string& name) {
    auto dir = open_parent(parts, name);
    if (!dir) return dir.err();
    // An existing folder is accepted so folder entries may repeat, but fstatat without following
    // links refuses a file or link already standing at that name.
    if (::mkdirat(dir->get(), parts.back().c_str(), 0755) != 0 && errno != EEXIST)
      return errno_error("Failed to unpack " + name, errno);
    struct stat st{};
    if (::fstatat(dir->get(), parts.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(st.st_mode))
      return refused(name, "is a folder and something else at once");
    return {};
  }

  result<void> make_link(const std::vector<std::string>& parts, const std::string& name,
                         const std::string& target) {
    // A relative target without ".." can only lead further into the folder it sits in.
    if (target.empty() || target[0] == '/' || has_dotdot(target))
      return refused(name, "links outside the install folder");
    auto dir = open_parent(parts, name);
    if (!dir) return dir.err();
    if (::symlinkat(target.c_str(), dir->get(), parts.back().c_str()) != 0) {
      if (errno == EEXIST) return refused(name, "appears twice");
      return errno_error("Failed to unpack " + name, errno);
    }
    return {};
  }

  static result<void> skip_padding(gzFile in, std::uint64_t size) {
    char pad[k_block];
    // Data is padded to a multiple of 512: a 700-byte file is followed by 512 - 700 % 512 = 324
    // padding bytes, and a size of exactly 1024 by none.
    size_t rest = static_cast<size_t>((k_block - size % k_block) % k_block);
    if (rest && !read_exact(in, pad, rest)) return broken("it ends early");
    return {};
  }

 private:
  std::string m_root;
};

// Extended header bodies are read whole into memory, capped at 1 MiB, and their padding is skipped
// so the next header lines up.
result<std::string> read_data(gzFile in, std::uint64_t size) {
  if (size > (1u << 20)) return broken("an extended header is too large");
  std::string data(static_cast<size_t>(size), '\0');
  if (size && !read_exact(in, data.data(), data.size())) return broken("it ends early");
  if (auto pad = extractor::skip_padding(in, size); !pad) return pad.err();
  return data;
}

}  // namespace

result<void> extract_tar_gz(const std::string& archive, const std::string& into) {
  gz_ptr in(gzopen(archive.c_str(), "rb"));
  // gzopen may fail without setting errno, so EIO is reported when errno is 0.
  if (!in) return errno_error("Failed to open the update archive " + archive, errno ? errno : EIO);
  extractor out(into);
  std::string long_name, long_link, pax_path, pax_link;
  char header[k_block];
  bool any = false;
  while (true) {
    if (!read_exact(in.get(), header, k_block)) return broken("it ends without an end marker");
    // A block of 512 zero bytes ends the archive; reaching the end of the stream before one is an
    // error.
    if (std::all_of(header, header + k_block, [](char c) { return c == 0; })) break;
    if (!checksum_ok(header)) return broken("a header checksum is wrong");
    const char type = header[156];
    const std::uint64_t size = octal(header + 124, 12).value_or(0);

    // GNU long name ('L'), GNU long link ('K') and pax ('x') headers carry data for the entry that
    // follows; their values are kept until that entry's header arrives, and only the text up to
    // the first NUL is used from the GNU ones.
    if (type == 'L' || type == 'K' || type == 'x') {
      auto data = read_data(in.get(), size);
      if (!data) return data.err();
      if (type == 'L') long_name = data->c_str();
      if (type == 'K') long_link = data->c_str();
      if (type == 'x') read_pax(*data, pax_path, pax_link);
      continue;
    }
    if (type == 'g') {  // global pax header: nothing here needs it
      if (auto skipped = read_data(in.get(), size); !skipped) return skipped.err();
      continue;
    }

    std::string name = field(header, 100);
    // ustar headers can split a long name into a prefix and the name, which are joined with '/'.
    if (std::string_view(header + 257, 5) == "ustar" && header[345] != '\0')
      name = field(header + 345, 155) + "/" + name;
    std::string link = field(header + 157, 100);
    // Later sources win: a pax path overrides a GNU long name, which overrides the header field;
    // all four are then cleared so they apply to one entry only.
    if (!long_name.empty()) name = std::move(long_name);
    if (!pax_path.empty()) name = std::move(pax_path);
    if (!long_link.empty()) link = std::move(long_link);
    if (!pax_link.empty()) link = std::move(pax_link);
    long_name.clear();
    long_link.clear();
    pax_path.clear();
    pax_link.clear();

    // Absolute names and any ".." part are refused before anything for the entry is created.
    if (!name.empty() && name[0] == '/') return refused(name, "has an absolute path");
    if (has_dotdot(name)) return refused(name, "climbs out with \"..\"");
    const auto parts = components(name);
    const mode_t mode = static_cast<mode_t>(octal(header + 100, 8).value_or(0644));

    result<void> step{};
    switch (type) {
      case '0':
      case '\0':
      case '7':
        if (parts.empty()) return refused(name, "has no name");
        step = out.write_file(parts, name, mode, in.get(), size);
        break;
      case '5':
        // A folder entry whose name reduces to nothing, such as "./", is skipped without counting
        // toward `any`.
        if (parts.empty()) continue;  // "./" itself
        step = out.make_dir(parts, name);
        break;
      case '2':
        if (parts.empty()) return refused(name, "has no name");
        step = out.make_link(parts, name, link);
        break;
      case '1':
        return refused(name, "is a hard link");
      default:
        return refused(name, "is not a file, folder or link");
    }
    if (!step) return step;
    any = true;
  }
  // An archive holding only an end marker, extended headers or entries for the root folder itself
  // is refused.
  if (!any) return broken("it holds no files");
  return {};
}

}  // namespace scrivlo::core::updater
