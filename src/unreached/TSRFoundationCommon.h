#pragma once

// Facts of the platform the screens adapt to. The platform layer behaves as the phone
// platform from system version 7 on (content under the bars, the "_os7" images), so the
// version it reports is 7.0 and the extra height screens once kept above their bottom edge
// is 0. Class methods only; any thread.
class TSRFoundationCommon {
public:
    static double systemVersion() { return 7.0; }
    static double getAdapterHeight() { return systemVersion() >= 7 ? 0 : 20; }
};
