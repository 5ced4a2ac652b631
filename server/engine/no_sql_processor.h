#pragma once

#include <cstdint>

class CNoSQLDatabaseInterface;

// The four runs of a query over the rows its clause selects. Every run
// empties the clause when it ends.
class CNoSQLProcessor {
public:
    CNoSQLProcessor();
    virtual ~CNoSQLProcessor();
    CNoSQLProcessor(const CNoSQLProcessor&) = delete;
    CNoSQLProcessor& operator=(const CNoSQLProcessor&) = delete;

    virtual void Reset();

    void SetDatabase(CNoSQLDatabaseInterface* database) { database_ = database; }
    bool Select();
    bool HasMatchingRows();
    bool Update();
    bool Delete();

private:
    CNoSQLDatabaseInterface* database_ = nullptr;
};
