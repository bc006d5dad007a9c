// A process killed at any moment while saving leaves documents that parse and hold either the
// old or the new values.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "shell/SaveFixture.h"
#include "shell/SaveInstall.h"
#include "shell/SaveStore.h"

using namespace savestore;

namespace {

class KillTest : public shell_testing::SaveTest {};

[[noreturn]] void saveForever(const std::string& savePath, const std::string& permanentPath) {
    TiXmlDocument save, permanent;
    if (!loadDocument(save, savePath) || !loadDocument(permanent, permanentPath)) _exit(2);
    TiXmlElement* a = child(child(save.RootElement(), "TotalSingle"), "ALLTotalCoin");
    TiXmlElement* b = child(child(permanent.RootElement(), "TotalData"), "ALLTotalCoin");
    for (int value = readNumber(a) + 1;; ++value) {
        writeNumber(a, value);
        writeNumber(b, value);
        saveDocument(save);
        saveDocument(permanent);
    }
}

TEST_F(KillTest, EveryFileLeftBehindParsesWithAWholeValue) {
    ASSERT_TRUE(installDocument(kSaveFileName));
    ASSERT_TRUE(installDocument(kPermanentFileName));
    std::mt19937 rng(12345);
    int last = 0;
    for (int round = 0; round < 40; ++round) {
        pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) saveForever(savePath(), permanentPath());
        usleep(std::uniform_int_distribution<int>(200, 20000)(rng));
        kill(saver, SIGKILL);
        int status = 0;
        waitpid(saver, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself";
        for (const std::string& path : {savePath(), permanentPath()}) {
            TiXmlDocument doc;
            ASSERT_TRUE(loadDocument(doc, path)) << "round " << round << ": " << path;
            TiXmlElement* list = child(doc.RootElement(), path == savePath() ? "TotalSingle" : "TotalData");
            int value = readNumber(child(list, "ALLTotalCoin"));
            EXPECT_GE(value, last) << "a value went back";
            if (path == permanentPath()) last = value;
        }
    }
    EXPECT_GT(last, 0);
}

}  // namespace
