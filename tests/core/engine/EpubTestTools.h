/*
 * Helpers for tests that look into a finished EPUB: they unpack the archive with libzip, run the
 * Java validator through a shell and write a minimal page image. Zip errors are thrown as
 * std::runtime_error and so end a test, while a validator that could not be run is reported as -1.
 */
#pragma once

// Reading a written book back, and the independent check by epubcheck when it is installed.

#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace folivex::test {

// Entries of a zip archive in their stored order, as (name, bytes).
inline std::vector<std::pair<std::string, std::string>> readZipEntries(const std::filesystem::path& file) {
  int error = 0;
  zip_t* za = zip_open(file.c_str(), ZIP_RDONLY, &error);
  if (!za) throw std::runtime_error("cannot open zip " + file.string());
  std::vector<std::pair<std::string, std::string>> entries;
  zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
    std::string bytes(static_cast<std::size_t>(st.size), '\0');
    zip_file_t* zf = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    if (!zf) throw std::runtime_error("cannot read entry");
    // The buffer has the entry's uncompressed size. A failed read returns -1, so the comparison
    // below catches errors as well as short data.
    zip_int64_t read = zip_fread(zf, bytes.data(), bytes.size());
    zip_fclose(zf);
    if (read != static_cast<zip_int64_t>(bytes.size())) throw std::runtime_error("short entry");
    // st.name points into the archive's own memory; it has to be copied here, before zip_close
    // frees it.
    entries.emplace_back(st.name, std::move(bytes));
  }
  zip_close(za);
  return entries;
}

// Compression method of each entry (ZIP_CM_STORE, ZIP_CM_DEFLATE ...), in stored order.
inline std::vector<std::pair<std::string, zip_uint16_t>> readZipMethods(const std::filesystem::path& file) {
  int error = 0;
  zip_t* za = zip_open(file.c_str(), ZIP_RDONLY, &error);
  if (!za) throw std::runtime_error("cannot open zip " + file.string());
  std::vector<std::pair<std::string, zip_uint16_t>> methods;
  for (zip_int64_t i = 0, count = zip_get_num_entries(za, 0); i < count; ++i) {
    zip_stat_t st;
    zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
    methods.emplace_back(st.name, st.comp_method);
  }
  zip_close(za);
  return methods;
}

// Unpacks the whole archive for one entry and returns the first of that name. An absent entry
// throws, so an empty result means an entry without content.
inline std::string zipEntry(const std::filesystem::path& file, const std::string& name) {
  for (auto& [entryName, bytes] : readZipEntries(file)) {
    if (entryName == name) return bytes;
  }
  throw std::runtime_error("no entry " + name);
}

inline std::string readBytes(const std::filesystem::path& file) {
  // A file that cannot be opened gives an empty string, not an error.
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr const char* kEpubcheckJar = "/usr/share/java/epubcheck.jar";

// The jar is looked for first, so Java is not started on machines without it.
inline bool epubcheckAvailable() { return std::filesystem::exists(kEpubcheckJar) && std::system("java -version >/dev/null 2>&1") == 0; }

// Runs epubcheck; returns its exit code and collects its report.
inline int runEpubcheck(const std::filesystem::path& book, std::string& report) {
  // popen passes on standard output only, so 2>&1 is needed to get error messages into the report.
  // The text is appended: a report used before keeps its old content.
  std::string command = std::string("java -jar ") + kEpubcheckJar + " '" + book.string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) report.append(buffer, n);
  int status = ::pclose(pipe);
  // pclose returns a wait status, not the exit code itself; a process ended by a signal has no
  // exit code and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One valid 1×1 PNG, enough for readers and validators to accept the page.
inline void writeTinyPng(const std::filesystem::path& file) {
  static const unsigned char kPng[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x04, 0x00, 0x00, 0x00, 0xb5, 0x1c, 0x0c, 0x02, 0x00,
      0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x64, 0x60, 0x00, 0x00, 0x00, 0x06, 0x00,
      0x02, 0x30, 0x81, 0xd0, 0x2f, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(kPng), sizeof kPng);
}

}  // namespace folivex::test
