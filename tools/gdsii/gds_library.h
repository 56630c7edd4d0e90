// A GDSII library in memory: the header fields of the stream and its structures, with
// the hierarchy operations run once the stream has been read.
#pragma once

#include "tools/gdsii/gds_structure.h"

#include <ctime>
#include <string>
#include <vector>

namespace trovik {

class CGDShcy : public CGDSStructures {
public:
    virtual ~CGDShcy() = default;

    const std::string& GetLibName() const { return libName_; }
    double GetUserUnit() const { return userUnit_; }
    // Metres per database unit.
    double GetDBUnit() const { return dbUnit_; }
    std::tm GetCreationDate() const { return creationDate_; }
    std::tm GetAccessDate() const { return accessDate_; }
    int GetVersion() const { return version_; }
    int GetGenerations() const { return generations_; }

    // Removes nameless structures, resolves every reference, computes every
    // structure's box including what it places, and cuts reference loops. Returns the
    // number of broken links: references to missing structures plus placements that
    // would make a structure place itself.
    std::size_t CalculateDimension();
    // The first reference loop that CalculateDimension cut: the names of the structures
    // that place each other in turn, the first repeated at the end. Empty when none.
    const std::vector<std::string>& GetReferenceLoop() const { return referenceLoop_; }
    // The references to missing structures that CalculateDimension met, each missing name
    // once per structure that places it: "<structure>=><missing name>", in stream order.
    const std::vector<std::string>& GetMissingLinks() const { return missingLinks_; }

protected:
    std::tm creationDate_{};
    std::tm accessDate_{};
    int version_ = 0;
    std::string srfName_;
    std::string libName_;
    std::string attrTableName_;
    int generations_ = 3;
    double userUnit_ = 0;
    double dbUnit_ = 0;

private:
    std::vector<std::string> referenceLoop_;
    std::vector<std::string> missingLinks_;
};

} // namespace trovik
