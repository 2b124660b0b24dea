#pragma once
// The SQLite connection under the registry: cached prepared statements and write transactions.
// Every failure of SQLite shows up as a step result other than SQLITE_ROW/SQLITE_DONE, never as an
// exception, so the registry turns it into a Win32 code.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace corvalis::platform::registry_db {

// A cached statement in use: bindings and reset are undone when it goes, so that no statement keeps a
// read snapshot open (which in WAL mode would hide other programs' later commits).
class Statement {
 public:
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int index, std::int64_t value);
  Statement& bindText(int index, std::string_view text);
  // Binds an empty text as a zero-length blob, never as NULL.
  Statement& bindBlob(int index, std::string_view bytes);

  // SQLITE_ROW, SQLITE_DONE or an error code (also when the statement could not be prepared).
  int step();
  // step() until done; true when it ended without error.
  bool run();

  std::int64_t integer(int column) const;
  std::string bytes(int column) const;
  std::size_t size(int column) const;  // of a blob or text, in bytes

 private:
  sqlite3_stmt* stmt_;
};

class Connection {
 public:
  // Opens an existing file, or creates it when `create` is set; nullptr with SQLite's message otherwise.
  [[nodiscard]] static std::unique_ptr<Connection> open(const std::filesystem::path& file, bool create,
                                                        std::string& error);
  // Opens an existing file for reading only. `immutable`: the file is taken as one that nobody
  // changes, which reads a WAL store on a read-only folder where the WAL index cannot be made.
  [[nodiscard]] static std::unique_ptr<Connection> openReadOnly(const std::filesystem::path& file,
                                                                bool immutable, std::string& error);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The statement for this SQL text, prepared once per connection.
  Statement prepare(std::string_view sql);
  // Runs SQL text without results (pragmas, schema, BEGIN/COMMIT); true on success.
  bool exec(const char* sql);
  // The single integer a query such as "PRAGMA user_version" answers; `ok` false when it failed.
  std::int64_t queryInteger(const char* sql, bool& ok);
  int lastResult() const { return lastResult_; }
  std::int64_t lastInsertId() const;
  int changes() const;
  std::string message() const;

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  sqlite3* db_;
  int lastResult_ = 0;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

// BEGIN IMMEDIATE ... COMMIT: the write lock is taken at the start, so two programs writing at once wait
// for each other (busy timeout) instead of failing on a snapshot that went stale. Rolled back unless
// committed.
class WriteTransaction {
 public:
  explicit WriteTransaction(Connection& db);
  ~WriteTransaction();
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  bool begun() const { return begun_; }
  bool commit();

 private:
  Connection& db_;
  bool begun_ = false;
  bool done_ = false;
};

}  // namespace corvalis::platform::registry_db
