#pragma once

namespace standalone {

class AudioProcessorFactory;
class ProductDescription;

/** The seam between the generic application shell and one product. Neither result is
    owned by the caller; either may be null. */
class ProductBase
{
public:
    virtual ~ProductBase() = default;

    virtual AudioProcessorFactory* getAudioProcessorFactory() = 0;
    virtual ProductDescription* getProductDescription() = 0;
};

} // namespace standalone
