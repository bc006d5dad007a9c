// Small save-document templates and a package/writable folder pair for the save store's tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/resources/FileUtils.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

namespace shell_testing {

/// A save-file template with `counters` TotalSingle children (c0, c1, ... then ALLTotalCoin and
/// AllTotalSMKS), `tasks` tasks and `achievements` achievements, all in their starting state.
std::string saveTemplate(int counters = 3, int tasks = 4, int achievements = 3);
/// A PermanentData.xml template with matching lists; `counters` may differ to test the merge.
std::string permanentTemplate(int counters = 3, int tasks = 4, int achievements = 3);

/// The elements both documents carry with durable attributes, each with those attributes.
const std::vector<std::pair<const char*, std::vector<const char*>>>& durableAttributes();

/// A package folder holding both templates and an empty writable folder reported as XMLRources.
class SaveTest : public testing_support::GameTest {
protected:
    void SetUp() override;
    std::string savePath() const;
    std::string permanentPath() const;
    testing_support::TempDir package;
    testing_support::TempDir data;
};

}  // namespace shell_testing
