# an assertion without !EXPECTASSERT stops the run
ITT
T_ASSERT
T_ENUM ENUM
