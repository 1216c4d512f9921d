#pragma once

namespace vornix {

class AParameterReceptor;
class InstrumentInterface;

/**
    A widget's tie to one parameter, through the instrument interface alone: its receptor
    stays registered for the parameter's changes for the life of the binding, and values and
    edit brackets go to the instrument. Without an instrument interface nothing is
    registered and the value reads 0.
*/
class ParameterBinding
{
public:
    ParameterBinding (InstrumentInterface* instrument, int parameter, AParameterReceptor& receptor);
    ~ParameterBinding();

    ParameterBinding (const ParameterBinding&) = delete;
    ParameterBinding& operator= (const ParameterBinding&) = delete;

    int getIndex() const noexcept { return parameter; }
    InstrumentInterface* getInstrument() const noexcept { return instrument; }

    float get() const;
    /** Writes the value, without an edit bracket. */
    void set (float value);
    void beginEdit();
    void endEdit();

private:
    InstrumentInterface* instrument;
    int parameter;
    AParameterReceptor& receptor;
};

} // namespace vornix
