// The level verifier on worker processes: results come back in job order whichever worker is
// through first, a worker that dies is reported as its job's failure, and the report is the
// same line for line as riding the levels one after another.
#include "app/verify_levels.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <csignal>
#include <string>
#include <vector>

#include "app/worker_processes.h"

namespace {

TEST(WorkerProcesses, ResultsComeInJobOrderAndADeadWorkerIsItsJobsFailure) {
    for (int workers : {1, 3}) {
        std::vector<std::pair<int, std::string>> seen;
        JobCallbacks jobs;
        jobs.work = [&](int i) {
            if (workers > 1 && i == 4) kill(getpid(), SIGKILL);  // a crash in the worker
            // Later jobs are less work, so they tend to be through first.
            long sum = 0;
            for (long k = 0; k < (8 - i) * 2000000L; ++k) sum += k % 7;
            return std::to_string(i * i) + (sum < 0 ? "?" : "");
        };
        jobs.failed = [&](int i, const std::string& why) {
            return "failed " + std::to_string(i) + ": " + why;
        };
        jobs.done = [&](int i, const std::string& r) { seen.emplace_back(i, r); };
        runJobs(8, workers, jobs);
        ASSERT_EQ(seen.size(), 8u) << workers;
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(seen[size_t(i)].first, i) << workers;
            if (workers > 1 && i == 4)
                EXPECT_EQ(seen[size_t(i)].second,
                          "failed 4: its worker was ended by signal 9 (Killed)");
            else
                EXPECT_EQ(seen[size_t(i)].second, std::to_string(i * i)) << workers;
        }
    }
}

std::string report(std::vector<std::string> levels, bool challenge, int jobs, int* status) {
    Options o;
    o.mode = Options::Mode::VerifyLevels;
    o.contentDir = std::string(TB_SOURCE_DIR) + "/content";
    o.rest = std::move(levels);
    o.challenge = challenge;
    o.jobs = jobs;
    testing::internal::CaptureStdout();
    *status = runVerifyLevels(o);
    return testing::internal::GetCapturedStdout();
}

TEST(VerifyLevels, WorkersGiveTheReportOfOneRideAfterAnother) {
    int serialStatus = -1, parallelStatus = -1;
    const std::string serial = report({"1", "5"}, false, 1, &serialStatus);
    const std::string parallel = report({"1", "5"}, false, 4, &parallelStatus);
    EXPECT_EQ(serialStatus, 0) << serial;
    EXPECT_EQ(parallelStatus, serialStatus);
    EXPECT_NE(serial.find("2 of 2 levels finished"), std::string::npos) << serial;
    EXPECT_NE(serial.find("in 10 rides"), std::string::npos) << serial;
    EXPECT_EQ(parallel, serial);

    const std::string challengeSerial = report({"1", "2"}, true, 1, &serialStatus);
    const std::string challengeParallel = report({"1", "2"}, true, 2, &parallelStatus);
    EXPECT_EQ(serialStatus, 0) << challengeSerial;
    EXPECT_EQ(parallelStatus, serialStatus);
    EXPECT_NE(challengeSerial.find("finished in"), std::string::npos) << challengeSerial;
    EXPECT_EQ(challengeParallel, challengeSerial);
}

}  // namespace
