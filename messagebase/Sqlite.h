// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

// A prepared statement, bound and stepped; the base's own small wrapper of SQLite's C API.
namespace messagebase::sql {

class Statement {
  public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(m_st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepare(sqlite3* db, std::string_view sql) {
        sqlite3_finalize(m_st);
        m_st = nullptr;
        return sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                  &m_st, nullptr) == SQLITE_OK;
    }
    bool ready() const { return m_st != nullptr; }

    Statement& bind(int i, std::int64_t v) {
        sqlite3_bind_int64(m_st, i, v);
        return *this;
    }
    Statement& bind(int i, std::string_view text) {
        // An empty view may hold no pointer at all, which SQLite would take for NULL.
        sqlite3_bind_text(m_st, i, text.data() ? text.data() : "", static_cast<int>(text.size()),
                          SQLITE_STATIC);
        return *this;
    }
    Statement& bindBlob(int i, std::string_view bytes) {
        sqlite3_bind_blob(m_st, i, bytes.data() ? bytes.data() : "", static_cast<int>(bytes.size()),
                          SQLITE_STATIC);
        return *this;
    }
    Statement& bindNull(int i) {
        sqlite3_bind_null(m_st, i);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE, or an error code.
    int step() { return sqlite3_step(m_st); }
    // Steps once and resets: for a statement that returns no row.
    int run() {
        const int rc = sqlite3_step(m_st);
        sqlite3_reset(m_st);
        return rc;
    }
    void reset() {
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
    }

    std::int64_t integer(int col) const { return sqlite3_column_int64(m_st, col); }
    bool isNull(int col) const { return sqlite3_column_type(m_st, col) == SQLITE_NULL; }
    std::string_view text(int col) const {
        const auto* p = sqlite3_column_text(m_st, col);
        return p ? std::string_view(reinterpret_cast<const char*>(p),
                                    static_cast<std::size_t>(sqlite3_column_bytes(m_st, col)))
                 : std::string_view();
    }
    std::string_view blob(int col) const {
        const void* p = sqlite3_column_blob(m_st, col);
        return p ? std::string_view(static_cast<const char*>(p),
                                    static_cast<std::size_t>(sqlite3_column_bytes(m_st, col)))
                 : std::string_view();
    }

  private:
    sqlite3_stmt* m_st = nullptr;
};

// Resets a statement when the scope ends, however it ends.
class Using {
  public:
    explicit Using(Statement& st) : m_st(st) {}
    ~Using() { m_st.reset(); }
    Using(const Using&) = delete;
    Using& operator=(const Using&) = delete;
    Statement* operator->() { return &m_st; }
    Statement& operator*() { return m_st; }

  private:
    Statement& m_st;
};

}  // namespace messagebase::sql
